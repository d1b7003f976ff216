# One short scrub of the toothbrush: bristle noise in quick strokes. It repeats while brushing.
TARGET_RMS=-19
gen "$WAV" 1 0.2 whitenoise -- bandpass 4200 0.9 tremolo 22 90 fade h 0.02 0.2 0.06
