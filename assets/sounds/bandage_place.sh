# Sticking a plaster on: a soft papery "fwip" and a gentle pat.
gen "$TMP/f.wav" 1 0.14 pinknoise -- bandpass 2200 1 fade q 0.03 0.14 0.09
gen "$TMP/p.wav" 1 0.09 sine 220:140 -- fade l 0.002 0.09 0.08 vol 0.8
place "$WAV" 0.28 "$TMP/f.wav@0" "$TMP/p.wav@0.12"
