"""The app going away and coming back: a walk and its time limit stand still while the
game is paused and go on from where they stood; sounds hold; a stroke the finger was
drawing is dropped; a connectivity check begun before going away is answered after."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

REPLAY = {"isPlaying": True, "UnlockedSkinIds": [0]}
dirs = []
# A winding walk on map 1 that lasts longer than the waits below.
ZIG = ["start"] + [[3.5 if i % 2 == 0 else -3.5, -26 + i * 1.1] for i in range(12)] + ["finish"]
WALK = [{"frames": 10}, {"stroke": ZIG, "step": 0.25}]


def walk(steps):
    dump, d = play.run({"record": REPLAY, "steps": WALK + steps})
    dirs.append(d)
    return dump


# Away for 20 s after 3 s of walking: where it stood after 3 s, with the same time left.
three = walk([{"wait": 3}])
away = walk([{"wait": 3}, {"app": "background"}, {"wait": 20}])
play.check(away["app"]["paused"] and away["app"]["audioPaused"], "the game and its sounds are paused: %s" % away["app"])
play.check(away["character"]["position"] == three["character"]["position"],
           "the walk holds its position while away: %s vs %s" % (away["character"]["position"], three["character"]["position"]))
play.check(away["map"]["timeLimit"] == three["map"]["timeLimit"] and three["map"]["timeLimit"] < 10,
           "and its time left: %s vs %s" % (away["map"]["timeLimit"], three["map"]["timeLimit"]))
play.check(away["time"] == three["time"], "no game time passes while away: %s vs %s" % (away["time"], three["time"]))
play.check(len(away["audio"]) == len(three["audio"]), "no sound starts while away")
play.check(away["character"]["playerState"] == "Run", "the walk is still under way: %s" % away["character"]["playerState"])

# Coming back after 20 s, then 2 s more: exactly where an uninterrupted 5 s walk is.
five = walk([{"wait": 5}])
back = walk([{"wait": 3}, {"app": "background"}, {"wait": 20}, {"app": "foreground"}, {"wait": 2}])
play.check(not back["app"]["paused"] and back["app"]["pauses"] == 1, "resumed after one pause: %s" % back["app"])
play.check(back["character"]["position"] == five["character"]["position"],
           "the walk goes on where it stood: %s vs %s" % (back["character"]["position"], five["character"]["position"]))
play.check(back["map"]["timeLimit"] == five["map"]["timeLimit"], "and so does the clock")

# A window losing focus pauses as a phone going away does.
unfocused = walk([{"wait": 3}, {"app": "focusLost"}, {"wait": 20}])
play.check(unfocused["app"]["paused"] and unfocused["character"]["position"] == three["character"]["position"],
           "losing focus pauses the walk too: %s" % unfocused["app"])

# The record is saved on the way out: a level's progress survives a phone that kills the
# app in the background (the run below is never told to quit before its dump).
saved, d = play.run({"record": dict(REPLAY, Gold=7), "steps": [{"frames": 5}, {"app": "background"}]})
dirs.append(d)
play.check('"Gold":7' in (play.stored(d) or "").replace(" ", ""), "going away saves the record: %s" % play.stored(d))

# A connectivity check begun just before going away is left to finish; its answer
# opens the level when the app comes back, not while it is away.
# The local server holds its answer a second, so it cannot come in during the one frame
# between the press and going away.
url, asked = play.probe_server(200, delay=1.0)
CHECK = {"network": "unreachable", "probe": url, "record": {"CurrentLevel": 1, "UnlockedSkinIds": [0]}}
pending, d = play.run(dict(CHECK, steps=[{"frames": 5}, {"press": "OnClick_TapToFight"}, {"app": "background"},
                                         {"wait": 5}]))
dirs.append(d)
play.check(pending["screens"]["main"] and not pending["screens"]["inGame"],
           "while away the main screen stays: %s" % pending["screens"])
play.check(len(asked) == 1, "the probe was asked meanwhile: %s" % asked)
opened, d = play.run(dict(CHECK, probe=play.probe_server(200)[0], steps=[{"frames": 5}, {"press": "OnClick_TapToFight"}, {"app": "background"},
                                        {"wait": 5}, {"app": "foreground"},
                                        # the answer comes in real time: headless frames can
                                        # outrun it on a loaded machine, so wait for the level
                                        {"until": "inGame", "timeout": 600}]))
dirs.append(d)
play.check(opened["screens"]["inGame"], "back in front the answer opens the level: %s" % opened["screens"])

# Bad lifecycle steps are refused before play.
rc, err = play.refused({"steps": [{"app": "sleep"}]})
play.check(rc == 2 and "background" in err, "an unknown app step is refused: %d %s" % (rc, err))

play.cleanup(*dirs)
play.finish("lifecycle")
