# The injection: a soft plunger squeak gliding down while the medicine goes in, over a faint
# hiss of fluid.
gen "$TMP/q.wav" 2 0.6 sine 1350:900 sine 2700:1800 -- remix 1v0.6,2v0.12 tremolo 11 25 \
    fade q 0.03 0.6 0.15
gen "$TMP/h.wav" 1 0.6 pinknoise -- bandpass 2500 1 fade q 0.1 0.6 0.2 vol 0.25
sx -m "$TMP/q.wav" "$TMP/h.wav" "$WAV"
