# Brushing teeth: back-and-forth scrubbing strokes of bristle noise, a little wet and hissy.
gen "$TMP/s.wav" 1 1.2 whitenoise -- bandpass 3800 0.8 tremolo 7 85 fade h 0.05 1.2 0.15
gen "$TMP/w.wav" 1 1.2 pinknoise -- bandpass 900 1.5 tremolo 14 70 fade h 0.05 1.2 0.15 vol 0.35
sx -m "$TMP/s.wav" "$TMP/w.wav" "$WAV"
