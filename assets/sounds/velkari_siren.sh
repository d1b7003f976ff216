# Two-tone toy ambulance siren ("nee-naw"), two cycles. Every tone starts and ends on silence
# with a short fade, so the loop point is seamless.
TARGET_RMS=-19
for tone in hi:932 lo:698; do
    f=${tone#*:}
    f2=$(awk "BEGIN{print $f*2}")
    gen "$TMP/${tone%:*}.wav" 3 0.48 square "$f" sine "$f" sine "$f2" -- \
        remix 1v0.18,2v0.55,3v0.12 lowpass 2600 tremolo 6 18 fade q 0.012 0.48 0.02 pad 0 0.02
done
sx "$TMP/hi.wav" "$TMP/lo.wav" "$TMP/hi.wav" "$TMP/lo.wav" "$WAV"
