# Wind-chime style arpeggio: four bells rising, each ringing into the next.
bell "$TMP/c1.wav" "$(hz C6)" 0.8 0.8
bell "$TMP/c2.wav" "$(hz E6)" 0.8 0.8
bell "$TMP/c3.wav" "$(hz G6)" 0.8 0.8
bell "$TMP/c4.wav" "$(hz C7)" 0.9 1
place "$WAV" 1.25 "$TMP/c1.wav@0" "$TMP/c2.wav@0.1" "$TMP/c3.wav@0.2" "$TMP/c4.wav@0.3"
