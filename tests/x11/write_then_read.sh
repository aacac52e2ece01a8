#!/bin/sh
# As a user would: click Write, click Read, copy what Text6 shows, close.
. "$(dirname "$0")/x11_helpers.sh"

start_qarvex
click_twips 1147 367   # the middle of "Write Qarvex.xml"
click_twips 3307 367   # the middle of "Read Qarvex.xml"
click_twips 2340 3000  # into Text6
xdotool key ctrl+a ctrl+c
sleep 0.3
shown=$(xclip -o -selection clipboard | tr -d '\r')
expected='1st read
Order number    = 1234
  Date          = 2000/1/1
  Customer      = Acme Ltd
  Customer ID   = 1234A
  ITEM ID       = 01
    Part-number = E16-25A
     warehouse  = Warehouse11
    Description = Production-Class Widget A
    Quantity    = 16
  ITEM ID       = 02
    Part-number = E23-45B
     warehouse  = Warehouse11
    Description = Production-Class Widget B
    Quantity    = 12'
[ "$shown" = "$expected" ] || fail "Text6 shows:
$shown"
close_qarvex
[ "$status" -eq 0 ] || fail "exit status $status"
xmllint --noout Qarvex.xml || fail "Qarvex.xml is not well-formed"
check_log_holds_only_start_up_line
echo "PASS"
