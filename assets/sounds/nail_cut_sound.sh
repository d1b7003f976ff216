# A scissor snip: a short rasp of the blades sliding, then the bright "snip" as they close,
# with a little metallic ring.
gen "$TMP/s.wav" 1 0.06 whitenoise -- bandpass 6000 1.5 fade q 0.01 0.06 0.03 vol 0.5
gen "$TMP/p.wav" 3 0.12 whitenoise sine 4700 sine 7000 -- remix 1v0.35,2v0.5,3v0.2 \
    highpass 2500 fade l 0.0005 0.12 0.115
gen "$TMP/ring.wav" 1 0.14 sine 4700 -- fade l 0.001 0.14 0.135 vol 0.35
place "$WAV" 0.22 "$TMP/s.wav@0" "$TMP/p.wav@0.05" "$TMP/ring.wav@0.055"
