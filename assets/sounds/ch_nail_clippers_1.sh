# Nail clippers: a sharp metallic "click" as the blades meet and a softer clack on release.
gen "$TMP/k.wav" 3 0.07 whitenoise sine 3600 sine 5400 -- remix 1v0.4,2v0.5,3v0.25 \
    highpass 1500 fade l 0.0005 0.07 0.068
gen "$TMP/r.wav" 2 0.05 whitenoise sine 2600 -- remix 1v0.3,2v0.4 highpass 1200 \
    fade l 0.0005 0.05 0.048 vol 0.55
place "$WAV" 0.22 "$TMP/k.wav@0" "$TMP/r.wav@0.12"
