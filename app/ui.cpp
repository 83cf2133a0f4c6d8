// The widgets. Nothing is declared yet, so a frame has no navigation to read.
#include "app/ui.h"

void Ui::begin() {}

void Ui::end() {}
