# A syringe squirt: a quick "pssht" of liquid that starts hard and dies away.
gen "$TMP/p.wav" 1 0.45 whitenoise -- bandpass 3000 0.7 fade l 0.004 0.45 0.42
gen "$TMP/b.wav" 1 0.06 sine 900:400 -- fade l 0.002 0.06 0.05 vol 0.4
sx -m "$TMP/p.wav" "$TMP/b.wav" "$WAV"
