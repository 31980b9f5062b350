#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Chiffrelune developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end checks of what a screen reader is given: the program on Xvfb
# with IceWM, its own session and accessibility buses, and the AT-SPI tree
# read with pyatspi (atspi.py). A game is won with xdotool keys only, half of
# it on a French AZERTY layout without Shift, and another with AT-SPI actions
# only.
#
# usage: accessibility.sh PATH/TO/chiffrelune BUILD_DIR
#
# Leaves in the output folder the tree after start-up and after each kind of
# answer, every name, description, value and showing event with the text a
# screen reader got when it asked (events.txt), and screen-reader.txt, the
# tree and the events of one question, one wrong answer and the win.

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$1" "$2" accessibility
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
need_accessibility_tools
start_desktop icewm
start_accessibility_bus

start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
atspi() { "$py" "$here/atspi.py" "$app_pid" "$@"; }
registered() { [ -n "$(atspi window 2>/dev/null)" ]; }
poll 10 registered || fatal "the program is on the accessibility bus" "see $out/app.log"
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# --- helpers on what the screen reader sees ---------------------------------

# The question the window describes ("7 fois 6") and its product.
question() { atspi window | cut -d'|' -f2; }
# The question as the screen shows it, left to right, read from the boxes' places.
drawn() { local l r; IFS='|' read -r l r _ <<<"$(atspi factors)"; echo "$l fois $r"; }
# The correction as the message frame writes it: the first factor's box first.
correction_of() { local a b; IFS='|' read -r _ _ a b <<<"$(atspi factors)"; echo "$a fois $b égale $((a * b))"; }
product_of() { local a b; read -r a _ b <<<"$1"; echo $((a * b)); }
focused() { atspi focused; } # role|name|description
value() { atspi value "$1"; }
tree() { atspi tree >"$out/tree-$1.txt"; }
# The focused object has a question other than $1 as its name, the window's own.
next_question_on_focus() {
    IFS='|' read -r frole fname fdesc <<<"$(focused)"
    [ "$frole" = text ] && [ -n "$fname" ] && [ "$fname" != "$1" ] && [ "$fname" = "$(question)" ]
}
# One answer typed with xdotool, then the wait for what follows it; on
# AZERTY with the keys of the top row as they are, without Shift.
azerty=(agrave ampersand eacute quotedbl apostrophe parenleft minus egrave underscore ccedilla)
answer_by_keys() {
    local digits d keys=()
    digits=$(sed 's/./& /g' <<<"$1")
    for d in $digits; do
        if [ "${layout:-us}" = fr ]; then keys+=("${azerty[$d]}"); else keys+=("$d"); fi
    done
    xdotool key "${keys[@]}" Return
}
settled() { next_question_on_focus "$1" || [[ "$(focused)" == *"Tu as gagné"* ]]; }

# --- 1. the tree after start-up ----------------------------------------------

tree startup
t=$out/tree-startup.txt
first=$(atspi window | cut -d'|' -f2)
check "the window is a frame described by the question ($first)" "$(head -3 "$t")" \
    grep -qE "^  \[frame\] 'Chiffrelune\.\.\.' desc='[0-9]+ fois [0-9]+'" "$t"
order=$(grep -E '^    \[' "$t" | sed 's/^ *//; s/ actions=.*//; s/ (.*//' | grep -nE "Premier facteur|'fois'|Second facteur|'égale'|'Grille" | tr '\n' ';')
check "the question is read first, then the grid" "order: $order" \
    [ "$order" = "1:[text] 'Premier facteur';2:[label] 'fois';3:[text] 'Second facteur';4:[label] 'égale';6:[filler] 'Grille des réponses';" ]
cells=$(grep -cE "^      \[push button\] '([0-9]|[1-9][0-9]|10[0-9])' actions=Press,click" "$t" || true)
check "110 cells are push buttons with a press action" "$cells found" [ "$cells" = 110 ]
for bar in "'Bonnes réponses' desc='0 sur 10'" "'Mauvaises réponses' desc='0 sur 10'" "'Temps' desc='[0-9]+ %'"; do
    check "progress bar $bar" "$(grep 'progress bar' "$t")" grep -qE "\[progress bar\] $bar \(showing\)$" "$t"
done
adjustable=$(grep -E '\[progress bar\].*(value=|actions=)' "$t" || true)
check "no progress bar has a value to set or an action" "$adjustable" [ -z "$adjustable" ]
check "the focus box is named by the question" "" grep -qF "[text] '$first'" "$t"
check "the message frame is a panel, no notification of its own" "$(grep -E 'notification|panel' "$t")" \
    grep -qF "[panel] \"C'est pas ça !!!\"" "$t"
unnamed=$(grep -E "\[(text|push button|check box|radio button)\] ''" "$t" || true)
check "every box and button has a name" "$unnamed" [ -z "$unnamed" ]

: >"$out/events.txt"
"$py" "$here/atspi.py" "$app_pid" listen "$out/events.txt" &
extra_pids=($! "${extra_pids[@]}")
listening() { grep -q listening "$out/events.txt"; }
poll 5 listening || not_ok "the listener starts"

# --- 2. a game won with the keys alone ---------------------------------------

focus_at_start=$(focused)
check "the focus starts on Commencer, which can be seen" "$focus_at_start" [ "$focus_at_start" = "push button|Commencer|" ]
xdotool key shift+Tab Tab space # back to Quitter, on to Commencer again
started() { local now; now=$(atspi tree); grep -q "\[push button\] 'Arreter'" <<<"$now"; }
check "Shift+Tab, Tab and Space start the game" "" poll 5 started
# The first tick hides the configuration panel over the question.
panel_gone() { local now; now=$(atspi tree); ! grep -q "\[filler\] 'Configuration'.*showing" <<<"$now"; }
check "the panel goes at the first tick" "" poll 5 panel_gone

q=$(question)
p=$(product_of "$q")
check "the question is spoken as the screen shows it ($q)" "drawn: $(drawn)" [ "$q" = "$(drawn)" ]
fixed=$(correction_of)
echo "--- wrong answer to $q" >>"$out/events.txt"
answer_by_keys $(((p + 1) % 110))
if poll 10 next_question_on_focus "$q"; then
    ok "after a wrong answer the focus has the next question: $fname"
else
    not_ok "after a wrong answer the focus has the next question" "focused: $(focused)"
fi
told="C'est pas ça !!! $fixed. 0 bonne réponse. 1 mauvaise réponse."
check "its description is the correction and the score" "$fdesc" [ "$fdesc" = "$told" ]
check "the bad-answer gauge reads 1 sur 10" "" [ "$(value 'Mauvaises réponses')" = "1 sur 10" ]
q2=$(question)
check "the next question too is spoken as drawn ($q2)" "drawn: $(drawn)" [ "$q2" = "$(drawn)" ]
heard=$(grep -F "accessible-description [text] \"$told\"" "$out/events.txt" || true)
check "a description change on the focus box told it" "$(tail -5 "$out/events.txt")" [ -n "$heard" ]
renamed=$(grep -F "accessible-name [label] '$fixed'" "$out/events.txt" || true)
check "the correction's new caption was told as the name of its label" "$(grep -F 'accessible-name [label]' "$out/events.txt" | tail -3)" [ -n "$renamed" ]
tree after-wrong

command -v setxkbmap >/dev/null || skip "setxkbmap is not installed"
setxkbmap -display "$DISPLAY" fr && layout=fr
check "the first five answers are typed on AZERTY" "$(setxkbmap -display "$DISPLAY" -query)" \
    grep -qE '^layout: +fr$' <(setxkbmap -display "$DISPLAY" -query)
answers=0
while [ "$answers" -lt 12 ] && [[ "$(focused)" != *"Tu as gagné"* ]]; do
    q=$(question)
    [ "$answers" -gt 0 ] || echo "--- right answer to $q" >>"$out/events.txt"
    [ "$answers" -lt 9 ] || echo "--- winning answer to $q" >>"$out/events.txt"
    [ "$q" = "$(drawn)" ] || not_ok "question $((answers + 1)) is spoken as drawn" "$q, drawn: $(drawn)"
    answer_by_keys "$(product_of "$q")"
    answers=$((answers + 1))
    # The second half on QWERTY.
    if [ "$answers" = 5 ] && [ "${layout:-}" = fr ]; then setxkbmap -display "$DISPLAY" us && layout=us; fi
    poll 5 settled "$q" || { not_ok "answer $answers is followed by a question or the win" "focused: $(focused)"; break; }
    if [ "$answers" = 1 ]; then
        check "a right answer is told with the score" "$fdesc" [ "$fdesc" = "Bonne réponse ! 1 bonne réponse. 1 mauvaise réponse." ]
        notice="[notification] 'Bonne réponse ! 1 bonne réponse. 1 mauvaise réponse. $fname. (1)'"
        check "and by a notification that appears, with the next question" "$(grep notification "$out/events.txt" | tail -3)" \
            grep -qF "showing $notice" "$out/events.txt"
        check "the good-answer gauge reads 1 sur 10" "" [ "$(value 'Bonnes réponses')" = "1 sur 10" ]
        tree after-right
    fi
done
IFS='|' read -r _ _ fdesc <<<"$(focused)"
check "ten right answers by keys win ($answers answers)" "" [ "$answers" = 10 ]
again="Pour rejouer, appuie sur Entrée : l'image se ferme, puis encore sur Entrée pour recommencer."
check "the win is told with the score and how to play again" "$fdesc" [ "$fdesc" = "Tu as gagné ! 10 bonnes réponses. 1 mauvaise réponse. $again" ]
tree after-win
check "the win is in the message frame" "" grep -qF "[panel] 'Tu as gagné !'" "$out/tree-after-win.txt"
check "the reward picture is shown" "" grep -qF "'Récompense'" "$out/tree-after-win.txt"
xdotool key Return
on_restart() { [ "$(focused)" = "push button|Recommencer|" ]; }
check "Enter puts the picture away and the focus on Recommencer" "focused: $(focused)" poll 5 on_restart
picture_gone() { ! atspi tree | grep -qE "'Récompense'.*showing"; }
check "the picture is gone" "" poll 5 picture_gone

# --- 3. a game won with AT-SPI actions alone ---------------------------------

atspi press 0 # the panel is shown: a cell starts the game, as a click does
check "a cell's action starts the game" "" poll 5 started
check "the panel goes at the first tick" "" poll 5 panel_gone
actions=0
while [ "$actions" -lt 12 ]; do
    q=$(question)
    atspi press "$(product_of "$q")"
    actions=$((actions + 1))
    poll 5 settled "$q" || { not_ok "action $actions is followed by a question or the win" "focused: $(focused)"; break; }
    [ "$actions" != 1 ] || check "a cell answered through its action counts: 1 sur 10" "" [ "$(value 'Bonnes réponses')" = "1 sur 10" ]
    [[ "$(focused)" != *"Tu as gagné"* ]] || break
done
check "ten cell actions win ($actions actions)" "$(focused)" [ "$actions" = 10 ]

# --- what a screen reader got, for the record --------------------------------

kill "${extra_pids[0]}" 2>/dev/null || true
{
    echo "# The AT-SPI tree after start-up (cells 3 to 109 left out)"
    grep -vE "^      \[push button\] '([3-9]|[1-9][0-9]|10[0-9])' " "$out/tree-startup.txt"
    echo
    echo "# Name and description events (seconds: sent, answered; the text asked for then)"
    echo "# One wrong answer, one right answer, the winning answer:"
    awk '/^--- wrong/ { on = 1 } /^--- right/ { on = 2; n = 0 } /^--- winning/ { on = 3 }
         on && /^---|accessible-(name|description)|notification/ {
             if (on == 2 && n++ > 6) next; print }
         on == 3 && /accessible-description \[text\].*Tu as gagné/ { exit }' "$out/events.txt"
} >"$out/screen-reader.txt"
ok "screen reader's view saved in $out/screen-reader.txt"

finish
