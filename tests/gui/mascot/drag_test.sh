#!/usr/bin/env bash
# A left-button drag moves her: each pointer move shifts the window by the
# pointer's offset from the grab point, in the pressed picture, divided by 15,
# the remainder carried to the next move, so she trails the pointer. The grab
# point is the press position in the picture; as she moves, the same screen
# point lies elsewhere in the picture. Moves with other buttons held with the
# left one (the middle, or the right, which opens the menu) do not move her.
source "$GUI_LIB"
gui_require convert xdotool xwininfo

gui_start_recorder "$GUI_SESSION_DIR/clicks"
gui_make_data "$GUI_SESSION_DIR/Data"
gui_start_mascot "$GUI_SESSION_DIR/Data"
win=$(gui_wait_window "$MASCOT_PID" Form1) || gui_fail "her window did not appear"
gui_client_origin "$win"
gui_wait_hidden_state

# The move of one pointer step in one axis, as the program reckons it: sets
# STEP_PIXELS from the pointer's screen coordinate, the window's, the picture's
# place in the window, the grab point and the carried remainder (STEP_CARRY,
# updated). Shell division truncates towards zero, as the program does.
drag_step() {
  local pointer=$1 window=$2 picture=$3 grab=$4
  STEP_CARRY=$((STEP_CARRY + pointer - window - picture - grab))
  STEP_PIXELS=$((STEP_CARRY / 15))
  STEP_CARRY=$((STEP_CARRY - STEP_PIXELS * 15))
}

# drag CASE PICTURE_X PICTURE_Y PRESS_X PRESS_Y STEPS...: presses the left
# button at the client point (PRESS_X, PRESS_Y) of the picture placed at
# (PICTURE_X, PICTURE_Y), moves the pointer by each step "DX,DY" (screen
# pixels from the press point) and checks after each move that her window
# stands where the rule puts it; then releases the button.
drag() {
  local name=$1 picture_x=$2 picture_y=$3 press_x=$4 press_y=$5
  shift 5
  local x y start_x start_y carry_x=0 carry_y=0 step dx dy px py move_x move_y
  read -r x y <<<"$(gui_window_position "$win")"
  # The pointer cannot leave the screen: steps go towards the middle of the
  # screen, so in an axis where she stands in the far half they are turned.
  local sign_x=1 sign_y=1
  ((x > 1024 / 2 - 113)) && sign_x=-1
  ((y > 768 / 2 - 102)) && sign_y=-1
  start_x=$((x + press_x)) start_y=$((y + press_y))
  local grab_x=$((press_x - picture_x)) grab_y=$((press_y - picture_y))
  xdotool mousemove --sync "$start_x" "$start_y" mousedown 1
  for step in "$@"; do
    dx=$((sign_x * ${step%,*})) dy=$((sign_y * ${step#*,}))
    px=$((start_x + dx)) py=$((start_y + dy))
    # The server keeps the pointer on the screen, which the rule does not know.
    ((px >= 0 && px < 1024 && py >= 0 && py < 768)) || gui_fail "$name: the step ($dx,$dy) leaves the screen"
    STEP_CARRY=$carry_x
    drag_step "$px" "$x" "$picture_x" "$grab_x"
    move_x=$STEP_PIXELS carry_x=$STEP_CARRY
    STEP_CARRY=$carry_y
    drag_step "$py" "$y" "$picture_y" "$grab_y"
    move_y=$STEP_PIXELS carry_y=$STEP_CARRY
    x=$((x + move_x)) y=$((y + move_y))
    xdotool mousemove --sync "$px" "$py"
    if ((move_x == 0 && move_y == 0)); then
      # She does not move, so nothing shows; wait until she has read the
      # motion, or the next one could be read together with it.
      gui_handled "$win"
    fi
    gui_wait_until 2000 gui_window_at "$win" "$x" "$y" || {
      xdotool mouseup 1
      gui_fail "$name: after the pointer step ($dx,$dy) she is at $(gui_window_position "$win"), not at $x $y"
    }
  done
  xdotool mouseup 1
  gui_handled "$win"
  gui_window_at "$win" "$x" "$y" || gui_fail "$name: she moved on after the button was released"
  echo "$name: moved to $x $y as the rule gives"
}

# The steps mix moves that shift her by many pixels, moves too small to shift
# her alone, whose remainder the next move completes, and (once she is away
# from the screen's edge, where openbox may have put her) moves back past the
# grab point. Steps are screen
# pixels from the press point. Hidden: her 29x51 corner piece of the character
# at (188,150), pressed near its bottom.
drag "hidden, the character" 188 150 193 190 30,45 31,46 40,50 20,40 45,20 60,70 61,71 90,100
xdotool key F12
gui_wait_until 2000 gui_balloon_is shown || gui_fail "F12 did not show the balloon"
read -r CLIENT_X CLIENT_Y <<<"$(gui_window_position "$win")"
drag "shown, the balloon" 0 0 70 100 45,30 50,35 52,36 -30,-15 -60,-45 0,0
drag "shown, the character" 144 64 180 170 -20,10 -35,20 -36,20 5,5

# Another button held with the left one: the window stays where it is. The
# right press opens the menu, which Escape closes again.
while IFS='|' read -r name second; do
  read -r x y <<<"$(gui_window_position "$win")"
  xdotool mousemove --sync $((x + 70)) $((y + 100)) mousedown 1
  xdotool mousedown "$second"
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync $((x + 70 + 9 * step)) $((y + 100 + 25 * step))
    gui_handled "$win"
  done
  xdotool mouseup "$second"
  xdotool mouseup 1
  gui_window_at "$win" "$x" "$y" || gui_fail "$name: she moved to $(gui_window_position "$win") from $x $y"
  if ! gui_no_menu; then
    xdotool key Escape
    gui_wait_until 2000 gui_no_menu || gui_fail "$name: Escape did not close the menu"
  fi
  echo "$name: she did not move"
done <<'CASES'
left and middle|2
left and right|3
CASES
exit 0
