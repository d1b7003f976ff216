# A single water drip: the classic quick rising "plip" of a drop, with a smaller echo.
gen "$TMP/d.wav" 1 0.09 sine 500:1700 -- fade q 0.002 0.09 0.07
gen "$TMP/e.wav" 1 0.07 sine 700:1900 -- fade q 0.002 0.07 0.06 vol 0.3
place "$WAV" 0.3 "$TMP/d.wav@0" "$TMP/e.wav@0.12"
