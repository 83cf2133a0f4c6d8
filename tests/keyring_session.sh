#!/bin/sh
# Runs the keyring test program ($1) in a private session bus with a fresh
# GNOME keyring under a throwaway home, so no real keyring is touched: first
# without any Secret Service (nothing may be kept, and none may be started),
# then with the keyring daemon unlocked. Exits 77 (skip) with the reason when
# the bus or the daemon cannot be had here.
set -u
test_program=$1

skip() {
  echo "SKIP: $*"
  exit 77
}

command -v dbus-run-session >/dev/null 2>&1 || skip "dbus-run-session is not installed (package dbus)"
command -v dbus-send >/dev/null 2>&1 || skip "dbus-send is not installed (package dbus)"
command -v gnome-keyring-daemon >/dev/null 2>&1 || skip "gnome-keyring-daemon is not installed (package gnome-keyring)"

home=$(mktemp -d "${TMPDIR:-/tmp}/tolvek-keyring.XXXXXX") || skip "no temporary folder"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/run" "$home/data" "$home/config" "$home/cache"
chmod 700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
  XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL DISPLAY WAYLAND_DISPLAY

dbus-run-session -- sh -c '
  has_secrets() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"
  }
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "SKIP: dbus-run-session gave no bus"; exit 77; }

  "$1" --gtest_filter="KeyringWithoutService.*" || exit 1
  if has_secrets; then
    echo "FAIL: a Secret Service was started on the way"
    exit 1
  fi

  printf "throwaway" | gnome-keyring-daemon --unlock --components=secrets >"$HOME/daemon.log" 2>&1 ||
    { echo "SKIP: gnome-keyring-daemon did not start: $(cat "$HOME/daemon.log")"; exit 77; }
  tries=0
  until has_secrets; do
    tries=$((tries + 1))
    [ $tries -le 50 ] || { echo "SKIP: the keyring daemon never offered the Secret Service"; exit 77; }
    sleep 0.1
  done
  "$1" --gtest_filter="Keyring.*"
' sh "$test_program"
