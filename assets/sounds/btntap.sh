# A short woody tap: a damped tone and a tiny click of noise.
gen "$TMP/t.wav" 2 0.09 sine 1250 sine 2500 -- remix 1v0.7,2v0.2 fade l 0.001 0.09 0.085
gen "$TMP/n.wav" 1 0.02 whitenoise -- highpass 2500 fade l 0.0005 0.02 0.019 vol 0.5
sx -m "$TMP/t.wav" "$TMP/n.wav" "$WAV"
