# A crisp double click, like a toggle switch.
gen "$TMP/c.wav" 2 0.05 sine 2000 whitenoise -- remix 1v0.6,2v0.25 highpass 900 \
    fade l 0.0005 0.05 0.048
sx "$TMP/c.wav" "$TMP/c2.wav" pitch -300
place "$WAV" 0.16 "$TMP/c.wav@0" "$TMP/c2.wav@0.07"
