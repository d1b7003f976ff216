# A bright star chime: a quick sparkle up to a ringing high bell.
bell "$TMP/b1.wav" "$(hz E6)" 0.25 0.5
bell "$TMP/b2.wav" "$(hz B6)" 0.3 0.5
bell "$TMP/b3.wav" "$(hz E7)" 1.0 1
place "$WAV" 1.15 "$TMP/b1.wav@0" "$TMP/b2.wav@0.06" "$TMP/b3.wav@0.12"
