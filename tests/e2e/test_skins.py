"""The skin screen and the settings popup, played through the real game: a bought skin
costs 500 gold, is saved and worn, also after a restart; the sound switch is stored and
the next start makes no sound."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

# ---- buying a skin ----
buy, d1 = play.run({"record": {"Gold": 620, "UnlockedSkinIds": [0], "CanUnlockSkinIds": [1, 2, 3, 4, 5]},
                    "seed": 11,
                    "steps": [{"press": "OnSkinScreen"}, {"until": "skinScreen", "timeout": 2},
                              {"press": "OnClick_Buy"}, {"wait": 0.3}, {"press": "OnClick_Back"},
                              {"until": "mainScreen", "timeout": 2}]})
rec = buy["userData"]
play.check(rec["Gold"] == 120, "500 gold taken: %s" % rec["Gold"])
got = rec["UnlockedSkinIds"][-1] if len(rec["UnlockedSkinIds"]) == 2 else None
play.check(got in (1, 2, 3, 4), "one of skins 1 to 4 unlocked: %s" % rec["UnlockedSkinIds"])
play.check(rec["CurrentSkinId"] == got and got not in rec["CanUnlockSkinIds"], "and worn: %s" % rec)
play.check(json.loads(play.stored(d1)) == rec, "the record is saved as it is held")
skin = buy["character"]["skin"]
play.check(skin["id"] == got and skin["body"] == "materials/skin%d_body.json" % got and skin["accessory"],
           "the character wears it: %s" % skin)

# A restart: the same skin, worn from the first frame, and the gold stays spent.
again, _ = play.run({"steps": [{"frames": 5}]}, data_dir=d1)
play.check(again["userData"]["Gold"] == 120 and again["userData"]["CurrentSkinId"] == got, "kept after a restart")
play.check(again["character"]["skin"] == skin, "worn after a restart: %s" % again["character"]["skin"])

# Too little gold: the button cannot be pressed and says why; nothing is saved.
before = play.stored(d1)
poor, _ = play.run({"steps": [{"press": "OnSkinScreen"}, {"until": "skinScreen", "timeout": 2}, {"wait": 0.3}]},
                   data_dir=d1)
play.check("OnClick_Buy" not in poor["buttons"], "120 gold: the buy button is dimmed: %s" % poor["buttons"])
play.check("Not enough gold" in poor["texts"], "and says why: %s" % poor["texts"])
play.check("WINS 0/5" in poor["texts"] and "Win 5 more levels" in poor["texts"],
           "the free unlock shows the wins it needs: %s" % poor["texts"])
play.check(poor["userData"]["Gold"] == 120 and poor["userData"]["UnlockedSkinIds"] == [0, got], "120 gold buys nothing")
play.check(play.stored(d1) == before, "and the save is untouched")

# ---- the sound switch ----
loud, d2 = play.run({"steps": [{"press": "OnSkinScreen"}, {"press": "OnClick_Back"},
                               {"press": "OnClick_Setting"}, {"until": "settings", "timeout": 2}, {"wait": 0.6},
                               {"press": "OnClick_Sound"}, {"press": "OnClick_Close"}, {"wait": 0.6}]})
shots = [a for a in loud["audio"] if a["oneShot"]]
play.check(any(a["volume"] > 0 for a in shots), "with sound on the buttons click: %s" % shots)
play.check(play.stored(d2, "SOUND") == 0, "the switch stores SOUND 0: %r" % play.stored(d2, "SOUND"))
play.check(not loud["screens"]["settings"], "the popup closed")

quiet, _ = play.run({"record": {"freeSkinWins": 5},
                     "steps": [{"press": "OnSkinScreen"}, {"press": "OnClick_AdsBuy"}, {"wait": 2.5},
                               {"press": "OnClick_Back"}, {"frames": 10}]}, data_dir=d2)
shots = [a for a in quiet["audio"] if a["oneShot"]]
play.check(not shots, "the next start plays no sound effect: %s" % shots)
loops = [a for a in quiet["audio"] if a["loop"] and "music" not in a["clip"]]
play.check(all(a["volume"] == 0 for a in loops), "and its sound loops are silent: %s" % loops)
play.check(any("music" in a["clip"] and a["volume"] > 0 for a in quiet["audio"]), "music is its own switch")
play.check(len(quiet["userData"]["UnlockedSkinIds"]) == 2, "the free unlock still works in silence")

play.cleanup(d1, d2)
play.finish("skins")
