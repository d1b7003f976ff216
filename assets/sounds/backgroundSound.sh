# The background tune: a gentle music-box melody over a soft bass, 8 bars at 96 beats a minute
# (20 s). Every note starts with a tiny fade-in and has died away before the loop point, so the
# loop is seamless.
TARGET_RMS=-23
beat=0.625
layers=()
i=0
# note NAME START-BEAT RING-SECONDS VOLUME KIND
note() {
    local f t
    f=$(hz "$1")
    t=$(awk "BEGIN{print $2*$beat}")
    if [ "$5" = bass ]; then
        gen "$TMP/n$i.wav" 2 "$3" triangle "$f" sine "$f" -- remix 1v0.35,2v0.65 lowpass 600 \
            fade q 0.01 "$3" "$(awk "BEGIN{print $3*0.8}")" vol "$4"
    else
        bell "$TMP/n$i.wav" "$f" "$3" "$4"
    fi
    layers+=("$TMP/n$i.wav@$t")
    i=$((i + 1))
}
# Melody: name, beat, length in beats.
melody=(
    E5 0 1  G5 1 1  C6 2 1  G5 3 1
    A5 4 1  G5 5 0.5  E5 5.5 0.5  C5 6 2
    F5 8 1  A5 9 1  C6 10 1  A5 11 1
    G5 12 1  F5 13 0.5  E5 13.5 0.5  D5 14 2
    E5 16 1  G5 17 1  C6 18 1  E6 19 1
    D6 20 1  C6 21 0.5  A5 21.5 0.5  G5 22 2
    F5 24 1  A5 25 1  G5 26 1  B4 27 1
    C5 28 2.5
)
for ((k = 0; k < ${#melody[@]}; k += 3)); do
    ring=$(awk "BEGIN{r = ${melody[k+2]}*$beat + 0.35; print (r > 1.6 ? 1.6 : r)}")
    note "${melody[k]}" "${melody[k+1]}" "$ring" 0.9 bell
done
# Bass: root on beat 1, fifth on beat 3 of each bar (C, Am, F, G, C, Am, F-G, C).
bass=(C3 G3  A2 E3  F2 C3  G2 D3  C3 G3  A2 E3  F2 G2  C3 C3)
for ((bar = 0; bar < 8; bar++)); do
    note "${bass[2*bar]}" $((bar * 4)) 1.1 0.8 bass
    [ $bar -lt 7 ] && note "${bass[2*bar+1]}" $((bar * 4 + 2)) 1.1 0.6 bass
done
# Soft chord bells on the off-beats, an octave above the bass.
chords=(C5 A4 F4 G4 C5 A4 F4 E4)
for ((bar = 0; bar < 7; bar++)); do
    note "${chords[bar]}" $((bar * 4 + 1)) 0.5 0.25 bell
    note "${chords[bar]}" $((bar * 4 + 3)) 0.5 0.25 bell
done
place "$WAV" 20 "${layers[@]}"
