# A round, friendly "boop" as a button goes down: a quick upward glide with a soft body.
gen "$TMP/a.wav" 2 0.16 sine 420:880 triangle 840:1760 -- remix 1v0.8,2v0.15 \
    fade q 0.004 0.16 0.12
gen "$TMP/b.wav" 1 0.16 sine 1320 -- fade l 0.002 0.16 0.15 vol 0.15
sx -m "$TMP/a.wav" "$TMP/b.wav" "$WAV"
