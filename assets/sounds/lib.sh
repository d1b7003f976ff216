# Helpers shared by the sound recipes. Every step runs sox in repeatable mode (-R), so noise and
# dither come out the same on every build. Intermediate files are 32-bit float mono at 44.1 kHz,
# so layers can be mixed without clipping; render-sound levels and encodes the result.

RATE=44100
FMT=(-r "$RATE" -c 1 -e floating-point -b 32)

sx() { sox -R -V1 "$@"; }

# gen FILE N DURATION SYNTH-ARGS... [-- EFFECTS...]: a synthesised mono layer. N is the
# number of generators in SYNTH-ARGS (one channel each); EFFECTS must remix them down to one
# channel when N > 1 (e.g. remix 1v0.6,2v0.3).
gen() {
    local file=$1 n=$2 dur=$3
    shift 3
    local synth=() fx=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do synth+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    fx=("$@")
    sx -r "$RATE" -c "$n" -n "${FMT[@]}" "$file" synth "$dur" "${synth[@]}" "${fx[@]}"
}

# silence FILE DURATION
silence() { sx -n "${FMT[@]}" "$1" trim 0 "$2"; }

# bell FILE FREQ DURATION [VOLUME]: a soft bell (fundamental, octave and a fifth above) that
# dies away exponentially, starting with a tiny fade-in so it never clicks.
bell() {
    local file=$1 f=$2 d=$3 v=${4:-1}
    local f2 f3
    f2=$(awk "BEGIN{print $f*2}")
    f3=$(awk "BEGIN{print $f*3.01}")
    gen "$file" 3 "$d" sine "$f" sine "$f2" sine "$f3" -- \
        remix 1v0.6,2v0.25,3v0.12 fade l 0.004 "$d" "$(awk "BEGIN{print $d*0.97}")" vol "$v"
}

# place OUT TOTAL FILE@TIME...: lays each layer at its start time (seconds) into a track of the
# given length, by padding and mixing.
place() {
    local out=$1 total=$2
    shift 2
    local args=() i=0 item file t
    for item in "$@"; do
        file=${item%@*}
        t=${item##*@}
        sx "$file" "$TMP/place$i.wav" pad "$t" 0
        sx "$TMP/place$i.wav" "$TMP/placefit$i.wav" trim 0 "$total" pad 0 "$total"
        sx "$TMP/placefit$i.wav" "$TMP/placecut$i.wav" trim 0 "$total"
        args+=(-v 1 "$TMP/placecut$i.wav")
        i=$((i + 1))
    done
    if [ $i -eq 1 ]; then
        cp "$TMP/placecut0.wav" "$out"
    else
        sx -m "${args[@]}" "$out"
    fi
}

# hz NOTE: frequency of a note name such as A4, C#5, Bb3.
hz() {
    awk -v n="$1" 'BEGIN{
        split("C C# D D# E F F# G G# A A# B", names, " ");
        s = substr(n, 1, length(n) - 1); o = substr(n, length(n), 1);
        sub("Db", "C#", s); sub("Eb", "D#", s); sub("Gb", "F#", s); sub("Ab", "G#", s);
        sub("Bb", "A#", s);
        for (i = 1; i <= 12; i++) if (names[i] == s) k = i - 1;
        printf "%.3f", 440 * 2 ^ ((k - 9) / 12 + (o - 4));
    }'
}
