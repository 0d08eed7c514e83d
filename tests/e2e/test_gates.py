"""Gates and hazards on the shipped maps, played through scripted strokes: the laser
switch, the hammer and its barrier, the dumbbell wall and its door, the rollers, the car,
the wet floor."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

ASSETS = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
LEVELS = json.load(open(os.path.join(ASSETS, "config", "asset_manager.json")))["levels"]
dirs = []


def level(name):
    return LEVELS.index("maps/%s.json" % name)


def solution(name):
    return json.load(open(os.path.join(ASSETS, "maps", name + ".solution.json")))


def walk(name, stroke, until="over", timeout=30, step=0.25):
    record = {"isPlaying": True, "UnlockedSkinIds": [0], "CurrentLevel": level(name)}
    dump, d = play.run({"record": record, "steps": [{"frames": 10}, {"stroke": stroke, "step": step},
                                                    {"until": until, "timeout": timeout}]})
    dirs.append(d)
    return dump


def collider(dump, path):
    return dump["map"]["colliders"][path]


def state(dump):
    return dump["character"]["playerState"]


# The laser switch opens the way: stepping on it first turns the laser wall off.
won = walk("map9", solution("map9")["stroke"], until="win")
play.check(state(won) == "Win", "map9: the switch then the gate wins: %s" % won["character"])
play.check(not collider(won, "LaserWall")["enabled"], "map9: the laser wall is off")
play.check(not collider(won, "LaserSwitch")["enabled"], "map9: the switch fired once")
play.check("Map9/CheckPoint/Flag" in "\n".join(won["log"]), "map9: passing the checkpoint raised its flag")
# Straight at the beams, the switch left alone: the character is shocked and loses.
shocked = walk("map9", ["start", [0, -22], [0, -19], "finish"], until="losePanel")
play.check(collider(shocked, "LaserWall")["enabled"], "map9: without the switch the wall stays on")
play.check(shocked["screens"].get("losePanel"), "map9: the shock loses: %s" % shocked["screens"])
play.check(shocked["character"]["position"][2] < -20.2, "map9: stopped at the beams: %s" % shocked["character"])

# The hammer breaks the barrier (and knocks the hammer door aside).
won = walk("map10", solution("map10")["stroke"], until="win")
play.check(state(won) == "Win", "map10: hammer, then the barrier wins: %s" % won["character"])
play.check(won["map"]["isHoldHammer"], "map10: the hammer is in hand")
play.check(not collider(won, "BarrierGate/Barrier")["active"], "map10: the barrier is broken")
# Without the hammer the barrier ends the walk.
lost = walk("map10", ["start", [0, -24], [0, -20.5], [0.8, -19], [2, -17.5], [2, -15.4], "finish"], until="over")
play.check(state(lost) == "Lose" and not lost["map"]["isHoldHammer"], "map10: no hammer loses: %s" % lost["character"])
play.check(collider(lost, "BarrierGate/Barrier")["active"], "map10: the barrier stands")
play.check(lost["character"]["position"][2] < -21, "map10: stopped at the barrier: %s" % lost["character"])

# The dumbbell opens the barrier wall and its door.
won = walk("map11", solution("map11")["stroke"], until="win")
play.check(state(won) == "Win", "map11: dumbbell, wall, door wins: %s" % won["character"])
play.check(not won["map"]["isHoldDumbbell"], "map11: the dumbbell stayed at the wall")
play.check(not collider(won, "DumbbellGate/Door")["enabled"], "map11: the door is open")
play.check(not collider(won, "DumbbellGate/BarrierWall")["enabled"], "map11: the wall fired")
# Without it the shut door ends the walk.
lost = walk("map11", ["start", [0, -22], [0, -20.4], [0, -17], "finish"], until="over")
play.check(state(lost) == "Lose", "map11: the shut door loses: %s" % lost["character"])
play.check(collider(lost, "DumbbellGate/Door")["enabled"], "map11: the door stays shut")
play.check(collider(lost, "DumbbellGate/BarrierWall")["enabled"], "map11: the wall stays armed")

# The spiked roller kills the character that walks into its opening.
dead = walk("map12", ["start", [-2.25, -24], [-2.25, -19], [-2.5, -16], "finish"], until="over")
# (The follower turns Die into Lose on the next frame: the path has run out.)
play.check(state(dead) in ("Die", "Lose"), "map12: the roller ends the walk: %s" % dead["character"])
# The opening holds two rollers a half beat apart; the near one meets the walk first.
play.check(not collider(dead, "ObstacleA2/Roller")["enabled"], "map12: the roller struck (its collider is off)")
play.check(collider(dead, "ObstacleA/Roller")["enabled"] and collider(dead, "ObstacleB/Roller")["enabled"],
           "map12: the other rollers are untouched")

# The car: crossing its lane while it is away wins; crossing as it drives past ends the level.
won = walk("map13", solution("map13")["stroke"], until="win")
play.check(state(won) == "Win", "map13: crossing while the car is away wins: %s" % won["character"])
play.check("Collide" not in won["log"], "map13: the car never touched the character")
hit = walk("map13", ["start", [3.6, -24.9], [-3, -25.5], [1.4, -23.4], [1.4, -18], "finish"], until="over")
play.check(state(hit) == "Lose", "map13: the car ends the level: %s" % hit["character"])
play.check("Collide" in hit["log"], "map13: the car hit the character")
play.check(abs(hit["character"]["position"][2] + 20) < 2, "map13: on the road: %s" % hit["character"])

# The wet floor makes the character slip, and the walk goes on to the toilet.
won = walk("map14", solution("map14")["stroke"], until="win")
play.check(state(won) == "Win", "map14: across the wet floor still wins: %s" % won["character"])
play.check(won["time"] > 0, "map14: time passed")

play.cleanup(*dirs)
play.finish("gates")
