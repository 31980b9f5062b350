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
check "the window is a frame with a plain name and no question before a game" "$(head -3 "$t")" \
    grep -qE "^  \[frame\] 'Chiffrelune' \(" "$t"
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
check "the focus box tells no question before a game" "$(grep -F '[text]' "$t" | head -5)" grep -qF "[text] 'Réponse'" "$t"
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
# Tab in reading order before a game, on a French keyboard.
command -v setxkbmap >/dev/null || skip "setxkbmap is not installed"
setxkbmap -display "$DISPLAY" fr
stops=()
for _ in 1 2 3 4 5 6 7 8 9; do
    xdotool key Tab
    sleep 0.1
    IFS='|' read -r frole fname _ <<<"$(focused)"
    stops+=("$frole:$fname")
done
tab_order=$(printf '%s;' "${stops[@]}")
check "Tab goes in reading order, one stop a group, at the option chosen" "$tab_order" \
    [ "$tab_order" = "push button:Aide / A Propos ;push button:Quitter;text:Plus petite table;text:Plus grande table;radio button:10 ;check box:Afficher les valeurs possibles;radio button:Lent;check box:Eviter les 1 , 0 et 10;push button:Commencer;" ]
# The top row without Shift types digits in "et:": è is 7, tables 2 to 7.
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a egrave
et() { [ "$(atspi text 'Plus grande table')" = 7 ]; }
check "AZERTY's unshifted top row types 7 in et:" "et: $(atspi text 'Plus grande table')" poll 3 et
xdotool key Tab Tab Tab Tab Tab space # on to Commencer, which Space presses
started() { local now; now=$(atspi tree); grep -q "\[push button\] 'Arreter'" <<<"$now"; }
check "Tab and Space start the game" "" poll 5 started
in_box() { [[ "$(focused)" == text\|* ]]; }
check "started from the keyboard, the focus is where answers are typed" "focused: $(focused)" poll 3 in_box
xdotool key Return
sleep 0.5
check "a bare Enter does not stop the game" "$(atspi tree | grep -E "'(Arreter|Commencer)'")" started
told_to_type() { grep -qF "showing [notification] 'Tape ta réponse (1)'" "$out/events.txt"; }
check "and says to type the answer" "$(grep notification "$out/events.txt" | tail -3)" poll 3 told_to_type
setxkbmap -display "$DISPLAY" us
# The first tick hides the configuration panel over the question.
panel_gone() { local now; now=$(atspi tree); ! grep -q "\[filler\] 'Configuration'.*showing" <<<"$now"; }
check "the panel goes at the first tick" "" poll 5 panel_gone

q=$(question)
p=$(product_of "$q")
check "the question is spoken as the screen shows it ($q)" "drawn: $(drawn)" [ "$q" = "$(drawn)" ]
fixed=$(correction_of)
echo "--- wrong answer to $q" >>"$out/events.txt"
key_at=$EPOCHREALTIME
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
# When the screen reader heard what, on the wall clock: the verdict, asked
# for and answered while the green cell is shown, then the score and the
# next question once the pause is over, each once.
heard_at() { # heard_at PATTERN: the answered times of the matching events after the wrong answer
    awk -v start="$(sed -n 's/^listening //p' "$out/events.txt" | head -1)" -v key="$key_at" -v pat="$1" '
        /^--- wrong/ { on = 1; next } /^--- / { on = 0 } on && index($0, pat) { printf "%.3f\n", start + $2 - key }' \
        "$out/events.txt"
}
verdict=$(heard_at "showing [notification] \"C'est pas ça !!! $fixed. (1)\"")
pause_end=$(heard_at "showing [panel] '$fixed (0)'")
score=$(heard_at "showing [notification] '0 bonne réponse. 1 mauvaise réponse. $q2. (1)'")
echo "# after the wrong answer's keys: verdict $verdict s, pause over $pause_end s, score and question $score s" >>"$out/timing.txt"
check "the verdict is heard once, while the correction is shown (${verdict:-never} s after the keys)" \
    "pause over at ${pause_end:-?} s" awk -v v="$verdict" -v e="$pause_end" 'BEGIN { exit !(v != "" && v !~ /\n/ && e != "" && v + 0 < e + 0) }'
check "then the score and the next question, once, after the pause (${score:-never} s)" "" \
    awk -v s="$score" -v e="$pause_end" 'BEGIN { exit !(s != "" && s !~ /\n/ && s + 0 >= e + 0) }'
tree after-wrong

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
        lit=$(grep -F 'selected' "$out/tree-after-right.txt" || true)
        check "the next question starts with no cell lit" "$lit" [ -z "$lit" ]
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
xdotool key Return # the picture away, the focus on Recommencer
poll 5 on_restart || not_ok "the focus is on Recommencer again" "focused: $(focused)"
echo "--- a new game" >>"$out/events.txt"
xdotool key Return
check "Enter on Recommencer starts a new game" "" poll 5 panel_gone
tree new-game
old_score=$(grep -E "\[label\] '[0-9]+ bonnes? réponses?" "$out/tree-new-game.txt" || true)
check "the new game's score line shows nothing of the game before" "$old_score" [ -z "$old_score" ]
lit=$(grep -F 'selected' "$out/tree-new-game.txt" || true)
check "no cell is lit in the new game" "$lit" [ -z "$lit" ]
old_news=$(sed -n '/^--- a new game/,$p' "$out/events.txt" | grep -F 'Tu as gagné' | grep -vF ' (0)' || true)
IFS='|' read -r _ _ fdesc <<<"$(focused)"
check "nothing of the old win is told again" "$old_news / focused: $(focused)" \
    [ -z "$old_news" ] && [[ "$fdesc" != *"Tu as gagné"* ]]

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
