# A calm heartbeat, "lub-dub" every 0.7 s for 5.5 s: the monitor's heart swells every 0.7 s
# from 0.7 s on, and each beat lands on a swell.
TARGET_RMS=-18
gen "$TMP/lub.wav" 2 0.14 sine 75:45 sine 150:90 -- remix 1v0.9,2v0.25 fade q 0.005 0.14 0.12
gen "$TMP/dub.wav" 2 0.11 sine 95:60 sine 190:120 -- remix 1v0.7,2v0.2 fade q 0.005 0.11 0.09
layers=()
for k in 0 1 2 3 4 5 6 7; do
    t=$(awk "BEGIN{print 0.7*$k}")
    t2=$(awk "BEGIN{print 0.7*$k+0.22}")
    layers+=("$TMP/lub.wav@$t" "$TMP/dub.wav@$t2")
done
place "$TMP/beats.wav" 5.5 "${layers[@]}"
# A little low-pass body so it sounds like a stethoscope, not a drum.
sx "$TMP/beats.wav" "$WAV" lowpass 400 bass +6 fade q 0.01 5.5 0.2
