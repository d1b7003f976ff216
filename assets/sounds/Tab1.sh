# A soft "tock" for the home button: lower than the tap, with a little knock of noise.
gen "$TMP/t.wav" 2 0.12 sine 700:560 sine 1400:1120 -- remix 1v0.75,2v0.2 fade l 0.001 0.12 0.11
gen "$TMP/n.wav" 1 0.025 pinknoise -- bandpass 1800 1.2 fade l 0.0005 0.025 0.024 vol 0.6
sx -m "$TMP/t.wav" "$TMP/n.wav" "$WAV"
