#!/usr/bin/env python3
"""Writes the playthrough scripts of the corpus (play-*.kdscript, and gate-rating-prompt with the
grown-ups' gate on): all ten tasks of one scenario for one patient at one window size, from the
main menu to the next-patient button and back to the patient selection.

Most steps aim at nodes by name. Five tools work with their tip, not their centre (brush,
tweezers, nail cleaner, syringe, stethoscope), so the finger has to stand off the target by the
tip's offset; the player has no arithmetic, so this script finds those points with the player
itself: it runs the script written so far plus `move @target` and a `dump`, where the tool then
stands on the target's centre, and writes the finger point that puts the tip there instead.
Where a step may or may not be needed at a window size (a second dropper round when the first
met both eyes, more rubs when the sponge missed a spot), the state decides; with the gate on, the
gate's state names the keys that answer it. At the end every script is run once more and
every task's completion flag is checked.

  tests/regression/make_playthroughs.py [--binary PATH] [--assets DIR] [NAME...]
"""

import argparse
import importlib.machinery
import importlib.util
import json
import math
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
def load_regress():
    """scripts/regress as a module (it has no .py name): its paths and run environment."""
    loader = importlib.machinery.SourceFileLoader(
        "regress", str(HERE.parent.parent / "scripts" / "regress"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("regress", loader))
    loader.exec_module(module)
    return module


regress = load_regress()

SCENARIO_SEED = {1: 0, 2: 1, 3: 3, 4: 5}  # the first draw of each seed is that scenario

# name: (window, scenario, patient)
PLAYS = {
    "play-s1-p1": ((768, 1024), 1, 1),
    "play-s1-p2": ((768, 1024), 1, 2),
    "play-s2-p1": ((768, 1024), 2, 1),
    "play-s2-p2": ((768, 1024), 2, 2),
    "play-s3-p1": ((768, 1024), 3, 1),
    "play-s3-p2": ((768, 1024), 3, 2),
    "play-s4-p1": ((768, 1024), 4, 1),
    "play-s4-p2": ((768, 1024), 4, 2),
    "play-320x480": ((320, 480), 2, 1),
    "play-640x1136": ((640, 1136), 3, 2),
    "play-720x1280": ((720, 1280), 4, 1),
    "play-1080x1920": ((1080, 1920), 1, 2),
    "play-1536x2048": ((1536, 2048), 2, 2),
    "play-detours": ((768, 1024), 3, 1),
    "gate-rating-prompt": ((768, 1024), 1, 1),
}
# Played with the grown-ups' gate on: the rating prompt after the medicine asks through it.
GATED = {"gate-rating-prompt"}
GATE_FLAGS = "# flags: --parental-gate"


class Player:
    def __init__(self, binary, assets):
        self.binary, self.assets = binary, assets

    def run(self, lines):
        """The trace of a script made of lines, as parsed events. Shots take no time, so the
        probes leave them out: the run is the same and much faster."""
        lines = [l for l in lines if not l.startswith("shot ")]
        with tempfile.TemporaryDirectory(prefix="kd-make-") as tmp:
            script = Path(tmp) / "probe.kdscript"
            script.write_text("\n".join(lines) + "\n")
            proc = subprocess.run(
                [str(self.binary), "--headless", str(script), "--shots", tmp + "/shots",
                 "--data", tmp + "/data", "--assets", str(self.assets)]
                + regress.script_flags(script),
                cwd=self.assets, env=regress.environment(), capture_output=True, text=True)
        if proc.returncode != 0:
            failed = Path(tempfile.gettempdir()) / "kd-make-failed.kdscript"
            failed.write_text("\n".join(lines) + "\n")
            raise SystemExit("probe failed (%d): %s(the probe is in %s)" % (
                proc.returncode, proc.stderr, failed))
        return [json.loads(l) for l in proc.stdout.splitlines()]


def nodes(tree, parent=None):
    """(node, parent) pairs of a dumped tree, in drawing order."""
    for n in tree if isinstance(tree, list) else [tree]:
        yield n, parent
        yield from nodes(n.get("children") or [], n)


def box(n):
    """The size of a node's bounding box in its parent's space (rotation clockwise)."""
    w, h = n["w"] * abs(n["sx"]), n["h"] * abs(n["sy"])
    a = math.radians(n["rot"])
    return (abs(w * math.cos(a)) + abs(h * math.sin(a)),
            abs(w * math.sin(a)) + abs(h * math.cos(a)))


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Play:
    def __init__(self, player, name, window, scenario, patient, detours=False, gate=False):
        self.player, self.name = player, name
        # With the gate on the rating prompt waits for the gate's right answer.
        self.gate = gate
        self.W, self.H = window
        self.scenario, self.patient = scenario, patient
        # With detours every task is also let go of, retaken or refused half-way (the ways
        # its tool, its zoom screen and the tray buttons keep their state between touches).
        self.detours = detours
        self.lines = []
        self.checks = []  # (index of a state line, field, index or None, expected)
        self.states = 0
        # A point of the room where a touch meets no button: it ends a touch that a task
        # switched touch off for, so the tools are armed again.
        self.neutral = "%s %s" % (fmt(0.6 * self.W), fmt(0.08 * self.H))

    def add(self, *lines):
        self.lines.extend(lines)

    def state(self, *checks):
        """A state line, and what it must show: (field, expected) or (field, index, expected)."""
        self.add("state")
        for c in checks:
            field, index, want = c if len(c) == 3 else (c[0], None, c[1])
            self.checks.append((self.states, field, index, want))
        self.states += 1

    def now(self):
        """The room's fields at the end of the script so far."""
        trace = self.player.run(self.lines + ["state"])
        return [e for e in trace if e["ev"] == "state"][-1]["fields"]

    def aim(self, tip, target):
        """The finger point that makes the held tool's tip meet the target. The game tests the
        two child rectangles: each starts at the child's anchor point in world space and has the
        size of the child's bounding box in its parent's space (the game's child-rectangle rule), so
        at a large window the hit areas lie up and right of the pictures. The finger is put so
        that the two rectangles share their centres, read off a dump taken where the move will
        be delivered."""
        dump = [e for e in self.player.run(self.lines + ["dump"]) if e["ev"] == "dump"][-1]
        every = list(nodes(dump["nodes"]))
        held = [(n, p) for n, p in every
                if n["name"] == tip and p and p["name"] == "tool" and p["visible"]]
        goals = [n for n, _ in every if n["name"] == target]
        if not held or not goals:
            raise SystemExit("%s: no %s on a held tool, or no %s" % (self.name, tip, target))
        t, tool = held[-1]
        goal = ([g for g in goals if g["visible"]] or goals)[-1]
        (tw, th), (gw, gh) = box(t), box(goal)
        x = goal["wx"] + gw / 2 - tw / 2 - (t["wx"] - tool["wx"])
        y = goal["wy"] + gh / 2 - th / 2 - (t["wy"] - tool["wy"])
        return "%s %s" % (fmt(x), fmt(y))

    def write(self):
        s, p = self.scenario, self.patient
        if self.gate:
            self.add(GATE_FLAGS,
                     "# Playthrough with the grown-ups' gate on: scenario %d (char%dGamePlay), "
                     "patient %d, %d x %d." % (s, s, p, self.W, self.H),
                     "# All ten tasks; after the medicine the rating prompt opens the gate by itself:",
                     "# the room goes on beneath it and takes no touch, and the right two taps send",
                     "# the prompt. Then the next patient.")
        elif self.detours:
            self.add(
                "# Playthrough with detours: scenario %d (char%dGamePlay), patient %d, %d x %d."
                % (s, s, p, self.W, self.H),
                "# Every task is also let go of, retaken or refused half-way: a tool button that",
                "# only jellies while its tool is in use, a tool that stays where it was let go",
                "# and comes back with a drag from anywhere, a new circle or spoon at each pick-up,",
                "# the tray buttons ignored; the finished room is left by the back key.")
        else:
            self.add(
                "# Playthrough: scenario %d (char%dGamePlay), patient %d, %d x %d: all ten tasks"
                % (s, s, p, self.W, self.H),
                "# from the chart to the next-patient button and back to the patient selection,",
                "# with a shot of every zoom screen and every task's finish and a state line",
                "# after each task.")
        self.add(
            "# Written by make_playthroughs.py: the finger points of the tip tools (brush,",
            "# tweezers, nail cleaner, syringe, stethoscope) were found with the player at this size.",
            "size %d %d" % (self.W, self.H),
            "seed %d" % SCENARIO_SEED[s],
            "launch",
            "wait 1.3",
            "tap @playItem",
            "wait 1.3",
        )
        if p == 2:
            self.add("tap @patient2Button", "wait 0.7")
        self.add("shot selection", "tap @playItem", "wait 2.2", "shot chart",
                 "tap @continueButton", "wait 0.5", "shot room", "dump")
        self.state(("scenario", s), ("patientNumber", p), ("touchEnabled", True))
        self.wash()
        self.eye_drops()
        self.teeth()
        self.tweezers()
        self.nails()
        self.add("", "# The checklist after the basic tasks: the left column ticked.",
                 "tap @checklistButton", "wait 0.3", "shot checklist-basic",
                 "tap @checklistCloseButton", "wait 0.3")
        self.injection()
        self.stethoscope()
        self.ice()
        self.dressing()
        self.medicine()
        self.add("", "# Every tick.", "tap @checklistButton", "wait 0.3", "shot checklist-all",
                 "tap @checklistCloseButton", "wait 1.3", "shot next-patient-jelly")
        if self.detours:
            self.add("# The back key leaves the finished room for the main menu.", "back",
                     "wait 1.5", "shot menu-after-back")
            self.state(("layer", "HelloWorld"))
        else:
            self.add("# The next patient: the stage is empty.", "tap @nextPatientButton",
                     "wait 1.5", "shot selection-empty")
            self.state(("layer", "CharacterSelect"))
        self.verify()
        return "\n".join(self.lines) + "\n"

    def wash(self):
        self.add("", "# 1. Wash: every movement over a spot fades it; the sponge stays where it is let go.",
                 "down @foamButton", "move @foamDirt1", "wait 0.1", "shot wash-sponge",
                 "up @foamDirt1")
        if self.detours:
            self.add("# The sponge is in use: its button only jellies, no second sponge.",
                     "tap @foamButton", "wait 0.1", "shot wash-button-refused")
        self.add("drag @foamDirt1 @foamDirt1 120", "shot wash-half",
                 "drag @foamDirt1 @foamDirt1 140")
        left = self.now()["dirtCleared"]
        for k in range(4):  # a spot the sponge did not cover at the shared point
            if not left[k]:
                self.add("drag @foamDirt%d @foamDirt%d 260" % (k + 1, k + 1))
        if not self.now()["washCompleted"]:
            self.add("drag %s %s 1" % (self.neutral, self.neutral))
        self.add("wait 0.1", "shot wash-done")
        self.state(("washCompleted", True), ("dirtCleared", [True] * 4),
                   ("basicTaskActive", 1, True))

    def eye_drops(self):
        self.add("", "# 2. Eye drops: the dropper at an eye, the big dropper squeezed four times.",
                 "down @dropperButton", "move @leftEyeDropTarget", "up @leftEyeDropTarget",
                 "wait 0.15", "shot drops-dropper", "tap @dropperMenuItem",
                 "tap @dropperMenuItem", "shot drops-falling", "tap @dropperMenuItem",
                 "tap @dropperMenuItem", "wait 0.2")
        if not self.now()["rightEyeDone"]:
            if self.detours:
                self.add("# The first touch on the button only arms the dropper again.",
                         "tap @dropperButton", "wait 0.1", "shot drops-not-taken")
            else:
                self.add("# The touch that met the eye was cut off: one ends to arm it again.",
                         "tap " + self.neutral)
            self.add("down @dropperButton", "move @rightEyeDropTarget",
                     "up @rightEyeDropTarget", "wait 0.15", "shot drops-right-eye")
            self.add(*["tap @dropperMenuItem"] * 4, "wait 0.2")
        self.add("shot drops-done")
        self.state(("leftEyeDone", True), ("rightEyeDone", True), ("basicTaskActive", 2, True))

    def teeth(self):
        self.add("", "# 3. Tooth brushing: the brush head at the mouth opens the zoom screen.",
                 "down @brushButton")
        at = self.aim("brushTip", "mouthCollider")
        self.add("move " + at, "up " + at, "wait 0.1", "shot teeth-zoom", "dump")
        if self.detours:
            self.add("# The zoom screen is up: the brush button only jellies.",
                     "tap @brushButton", "wait 0.1", "shot teeth-button-refused")
        self.add("drag @teethDirt @teethDirt 130", "shot teeth-half",
                 "drag @teethDirt @teethDirt 130", "wait 0.1", "shot teeth-done", "wait 0.4")
        self.state(("teethDone", True), ("teethScreenOpen", False), ("basicTaskActive", 3, True))

    def tweezers(self):
        self.add("", "# 4. Tweezers: each germ by the tip to the dish that slides in.",
                 "down @tweezerButton")
        for k in range(1, 5):
            at = self.aim("tweezerTip", "germ%d" % k)
            self.add("move " + at, "wait 0.25")
            if k == 1:
                self.add("shot tweezers-germ")
            if k == 1 and self.detours:
                self.add("# Let go with a germ: the tweezers stay; a drag from anywhere goes on.",
                         "up " + at, "tap @tweezerButton", "wait 0.1",
                         "shot tweezers-let-go", "drag %s @trayTarget 6" % self.neutral,
                         "wait 0.35", "down " + self.neutral)
                continue
            self.add("move @trayTarget", "wait 0.35")
            taken = self.now()["germPicked"]
            if not taken[k - 1]:
                raise SystemExit("%s: germ %d did not reach the dish" % (self.name, k))
        self.add("# The next movement completes the task.", "move " + self.neutral,
                 "up " + self.neutral, "wait 0.1", "shot tweezers-done")
        self.state(("germPicked", [True] * 4), ("tweezersCompleted", True),
                   ("basicTaskActive", 4, True))

    def hand(self, side):
        self.add("down @nailCleanerButton", "move @nailArrow", "up @nailArrow", "wait 0.1",
                 "shot nails-%s-zoom" % side)
        if self.detours and side == "left":
            self.add("# The zoom is up: the cleaner's button only jellies.",
                     "tap @nailCleanerButton", "wait 0.1", "shot nails-button-refused")
        for k in range(1, 6):
            at = self.aim("nailCleanerTip", "nailDirt%d" % k)
            self.add("drag %s %s 90" % (at, at))
            if k == 2:
                self.add("shot nails-%s-scraping" % side)
        self.add("# The first movement after the fifth nail sends the zoom away.",
                 "drag %s %s 1" % (self.neutral, self.neutral), "wait 0.6")

    def nails(self):
        self.add("", "# 5. Nail cleaning: the left hand, then the right, five nails each by the tip.")
        self.hand("left")
        self.state(("handZoomClosed", True), ("leftHandStarted", True), ("nailsDone", False))
        self.hand("right")
        self.add("shot nails-done")
        self.state(("nailsDone", True), ("basicTaskActive", [False] * 5))

    def injection(self):
        self.add("", "# 6. Injection: the first movement opens the zoom; the needle on the circle.",
                 "tap @advanceButton", "wait 0.6", "shot advanced-tray")
        if self.detours:
            self.add("# In the advanced phase Advance again and Basic change nothing.",
                     "tap @advanceButton", "wait 0.6", "tap @basicButton", "wait 0.6",
                     "shot advanced-buttons-ignored")
        self.add("down @injectionButton", "move @injectionButton")
        if self.detours:
            self.add("# Let go on the zoom: the syringe stays and its button only jellies; the",
                     "# next touch anywhere brings it back.", "up @injectionButton",
                     "tap @injectionButton", "wait 0.1", "shot injection-let-go",
                     "down " + self.neutral)
        at = self.aim("injectionTip", "injectionTarget")
        self.add("shot injection-zoom", "dump", "move " + at, "up " + at, "wait 0.1",
                 "shot injection-in-place", "wait 1.45", "shot injection-pressed", "wait 1.4",
                 "shot injection-done", "tap " + self.neutral)
        self.state(("injectionDone", True), ("advanceTaskActive", 1, True))

    def stethoscope(self):
        self.add("", "# 7. Stethoscope: the chest piece on the circle brings the heart monitor.")
        if self.detours:
            self.add("# Let go away from the circle: stethoscope and circle hide; the next",
                     "# pick-up makes a new circle.", "down @stethoscopeButton",
                     "move " + self.neutral, "up " + self.neutral, "wait 0.1",
                     "shot stethoscope-let-go")
        self.add("down @stethoscopeButton", "move @stethoscopeButton", "shot stethoscope-circle")
        at = self.aim("stethoscopeTip", "chestTarget")
        self.add("move " + at, "up " + at, "wait 0.5", "shot stethoscope-monitor", "wait 1.6",
                 "shot stethoscope-heartbeat", "wait 4", "shot stethoscope-done",
                 "tap " + self.neutral)
        self.state(("stethoscopeDone", True), ("advanceTaskActive", 2, True))

    def ice(self):
        self.add("", "# 8. Ice pack: 256 movements over the fever mark; let go, it stays on.",
                 "down @iceButton", "move @iceFever", "up @iceFever")
        if self.detours:
            self.add("# The pack stays on the patient: its button only jellies.",
                     "tap @iceButton", "wait 0.1", "shot ice-button-refused")
        self.add("drag @iceFever @iceFever 128", "shot ice-half",
                 "drag @iceFever @iceFever 135", "wait 0.1", "shot ice-done")
        self.state(("iceDone", True), ("advanceTaskActive", 3, True))

    def dressing(self):
        fades = " (cream and wound fade)" if self.scenario != 1 else " (bandages)"
        self.add("", "# 9. Dressing%s: the tool over the three wounds." % fades,
                 "down @bandageButton")
        if self.detours:
            self.add("# One wound, let go (the tool is put back), taken again for the others.",
                     "move @woundCut2", "up @woundCut2", "wait 0.1", "shot dressing-one",
                     "down @bandageButton")
        self.add("move @woundCut1", "move @woundCut2",
                 "shot dressing-two", "move @woundCut3", "up @woundCut3", "wait 0.1",
                 "shot dressing-done", "wait 4.6", "shot dressing-later")
        self.state(("dressingDone", True), ("woundDressed", [True] * 3),
                   ("advanceTaskActive", 4, True))

    def medicine(self):
        self.add("", "# 10. Medicine: the spoon at the mouth; the next-patient button comes"
                 + (" (no rating prompt in scenario 2)." if self.scenario == 2
                    else " and the rating prompt."),
                 "down @syrupButton", "shot medicine-spoon")
        if self.detours:
            self.add("# Let go away from the mouth: the spoon goes; a fresh one comes.",
                     "move " + self.neutral, "up " + self.neutral, "wait 0.1",
                     "shot medicine-let-go", "down @syrupButton")
        self.add("move @mouthCollider",
                 "up @mouthCollider", "wait 0.1", "shot medicine-at-mouth", "wait 0.3",
                 "shot medicine-drinking", "wait 0.6", "shot medicine-done", "dump")
        if self.gate:
            self.state(("layer", "ParentalGate"))
            gate = self.now()
            self.add("# The gate asks \"%s\": keys %s; beneath it the next-patient button" % (
                gate["question"], " and ".join(str(d) for d in gate["answer"])),
                "# and the settings button take no touch, and the jelly goes on.",
                "tap @nextPatientButton", "tap @settingsButton", "wait 1.3", "shot medicine-gate")
            self.add(*["tap @gateKey%d" % d for d in gate["answer"]])
            self.add("wait 0.1", "shot medicine-gate-passed")
        self.state(("medicineDone", True), ("advanceTaskActive", [False] * 5),
                   ("touchEnabled", True))

    def verify(self):
        trace = self.player.run(self.lines)
        states = [e for e in trace if e["ev"] == "state"]
        failures = []
        for i, field, index, want in self.checks:
            got = states[i]["layer"] if field == "layer" else states[i]["fields"].get(field)
            if index is not None:
                got = got[index]
            if got != want:
                failures.append("state %d: %s%s is %r, not %r" % (
                    i + 1, field, "" if index is None else "[%d]" % index, got, want))
        scenes = [e["to"] for e in trace if e["ev"] == "scene" and e["op"] == "replace"]
        if "char%dGamePlay" % self.scenario not in scenes:
            failures.append("scenario %d was not drawn: %s" % (self.scenario, scenes))
        rating = [e for e in trace if e["ev"] == "bridge" and e["msg"] == "showRatingAlert"]
        if len(rating) != (0 if self.scenario == 2 else 1):
            failures.append("%d rating prompts" % len(rating))
        passed = [e for e in trace if e["ev"] == "log" and e["text"] == "parental gate: passed"]
        if len(passed) != (1 if self.gate else 0):
            failures.append("%d gates passed" % len(passed))
        if failures:
            raise SystemExit("%s:\n  %s" % (self.name, "\n  ".join(failures)))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", type=Path, default=regress.DEFAULT_BINARY)
    parser.add_argument("--assets")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    binary = args.binary.resolve()
    player = Player(binary, regress.assets_for(binary, args.assets))
    for name in args.names or PLAYS:
        if name not in PLAYS:
            sys.exit("no playthrough named %s" % name)
        window, scenario, patient = PLAYS[name]
        play = Play(player, name, window, scenario, patient, detours=name == "play-detours",
                    gate=name in GATED)
        text = play.write()
        (HERE / (name + ".kdscript")).write_text(text)
        print("wrote %s.kdscript (%d lines)" % (name, text.count("\n")))


if __name__ == "__main__":
    main()
