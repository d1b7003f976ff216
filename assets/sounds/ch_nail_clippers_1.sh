# Nail clippers: a sharp metallic "click" as the blades meet, ringing briefly, and a softer
# clack on release.
gen "$TMP/k.wav" 3 0.07 whitenoise sine 3600 sine 5400 -- remix 1v0.4,2v0.5,3v0.25 \
    highpass 1500 fade l 0.0005 0.07 0.068
gen "$TMP/ring.wav" 2 0.16 sine 3600 sine 5400 -- remix 1v0.5,2v0.2 fade l 0.001 0.16 0.155 \
    vol 0.5
gen "$TMP/r.wav" 2 0.06 whitenoise sine 2600 -- remix 1v0.3,2v0.4 highpass 1200 \
    fade l 0.0005 0.06 0.058 vol 0.6
place "$WAV" 0.26 "$TMP/k.wav@0" "$TMP/ring.wav@0.005" "$TMP/r.wav@0.15"
