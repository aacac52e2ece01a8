# The window's controls as a user points at them, for the real-window tests and tools/screenshot:
# the middles of the two buttons and a point inside Text6, in twips of the window's layout (4680
# wide), clicked at the window's scale.
#   needs: wid, the window's id

# click_control Command1|Command2|Text6
click_control() {
  case $1 in
    Command1) set -- 1147 367 ;;   # 600 + 1095 / 2, 120 + 495 / 2
    Command2) set -- 3307 367 ;;   # 2760 + 1095 / 2
    Text6) set -- 2340 3000 ;;
    *) echo "click_control: no control $1" >&2; return 2 ;;
  esac
  width=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p')
  xdotool mousemove --window "$wid" $(($1 * width / 4680)) $(($2 * width / 4680)) click 1
}

# wait_until COMMAND...: runs COMMAND (a shell function too) until it succeeds, for 20 seconds
# at the most.
wait_until() {
  deadline=$(($(date +%s) + 20))
  until "$@" > /dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
