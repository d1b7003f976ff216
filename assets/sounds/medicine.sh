# A big "gulp" of syrup: a throaty falling blob of sound, then a smaller one.
gen "$TMP/g.wav" 2 0.16 sine 340:110 sine 680:220 -- remix 1v0.8,2v0.2 tremolo 30 30 \
    fade q 0.01 0.16 0.08
gen "$TMP/g2.wav" 1 0.1 sine 260:120 -- fade q 0.01 0.1 0.06 vol 0.6
place "$WAV" 0.42 "$TMP/g.wav@0" "$TMP/g2.wav@0.22"
