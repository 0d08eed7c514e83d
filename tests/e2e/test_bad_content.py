"""A broken level file: a clear message naming the file and field, nothing saved is lost."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import play  # noqa: E402

assets = tempfile.mkdtemp(prefix="inkway-assets-")
shutil.copytree("assets", assets, dirs_exist_ok=True)
# The second map gets a time limit that is not a number.
with open(os.path.join(assets, "maps", "map2.json")) as f:
    m = json.load(f)
m["object"]["components"][0]["timeLimit"] = "ten"
with open(os.path.join(assets, "maps", "map2.json"), "w") as f:
    json.dump(m, f)

data = tempfile.mkdtemp(prefix="inkway-e2e-")
# A player with progress: the store holds it before the broken content is read.
first, _ = play.run({"record": {"Gold": 250, "CurrentLevel": 0, "UnlockedSkinIds": [0]}, "steps": [{"frames": 2}]},
                    data_dir=data)
play.check(first["userData"]["Gold"] == 250, "the record was stored")
before = play.stored(data)

# From the loading scene on to Level 1, which names the broken map through the configuration.
p = subprocess.run([play.BIN, "--headless", "--assets", assets, "--data-dir", data, "--frames", "400"],
                   capture_output=True, text=True, timeout=120)
play.check(p.returncode != 0, "the run ends with an error status (%d)" % p.returncode)
play.check("maps/map2.json" in p.stderr and "timeLimit" in p.stderr,
           "the message names the file and the field: %s" % p.stderr.strip()[-400:])
play.check("terminate" not in p.stderr, "no abort")
play.check(play.stored(data) == before, "the saved record is untouched")
play.cleanup(assets)


# Configuration and scene mistakes that used to pass silently or fail late: each stops the
# load at once with the file and field.
def broken(path, change):
    root = tempfile.mkdtemp(prefix="inkway-assets-")
    shutil.copytree("assets", root, dirs_exist_ok=True)
    with open(os.path.join(root, path)) as f:
        j = json.load(f)
    change(j)
    with open(os.path.join(root, path), "w") as f:
        json.dump(j, f)
    return root


def retarget(scene):
    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "UILoading":
                c["sceneName"] = "Level 9"
        for child in o.get("children", []):
            walk(child)
    for o in scene["objects"]:
        walk(o)


cases = [("no player character", "config/asset_manager.json", lambda j: j.pop("players"), ["config/asset_manager.json", "players"]),
         ("a loading scene aimed at no scene", "scenes/Loading.json", retarget, ["scenes/Loading.json", "sceneName", "Level 9"])]
for name, path, change, said in cases:
    root = broken(path, change)
    p = subprocess.run([play.BIN, "--headless", "--assets", root, "--data-dir", data, "--frames", "30"],
                       capture_output=True, text=True, timeout=120)
    play.check(p.returncode != 0, "%s: the run ends with an error status (%d)" % (name, p.returncode))
    play.check(all(w in p.stderr for w in said), "%s: the message names %s: %s" % (name, said, p.stderr.strip()[-400:]))
    play.check(play.stored(data) == before, "%s: the saved record is untouched" % name)
    play.cleanup(root)


# Files that are not what they should be: each is refused at once (a pipe in place of a
# map never holds the start), with the real file and field named.
def copied(change):
    root = tempfile.mkdtemp(prefix="inkway-assets-")
    shutil.copytree("assets", root, dirs_exist_ok=True)
    change(root)
    return root


def replace(rel, make):
    def change(root):
        os.remove(os.path.join(root, rel))
        make(os.path.join(root, rel))
    return change


def write(text):
    def make(path):
        with open(path, "w") as f:
            f.write(text)
    return make


def self_placing(path):
    with open(path.replace("maps/map1.json", "maps/map2.json")) as f:
        m = json.load(f)
    m["object"]["children"].append({"name": "Again", "template": "maps/map1.json"})
    with open(path, "w") as f:
        json.dump(m, f)


files = [("a map that is a pipe", replace("maps/map1.json", os.mkfifo),
          ["maps/map1.json", "not a regular file", "config/asset_manager.json", "levels"]),
         ("a folder in place of a map", replace("maps/map1.json", os.mkdir),
          ["maps/map1.json", "is a folder", "config/asset_manager.json", "levels"]),
         ("a map that places itself", replace("maps/map1.json", self_placing),
          ["maps/map1.json: object \"Map2/Again\": field \"template\"", "maps/map1.json -> maps/map1.json"]),
         ("no levels", replace("config/asset_manager.json",
                               write(json.dumps(dict(json.load(open("assets/config/asset_manager.json")), levels=[])))),
          ["config/asset_manager.json", "field \"levels\"", "empty"]),
         ("a project file that is a list", replace("project.json", write("[]")), ["project.json", "expected an object"])]
for name, change, said in files:
    root = copied(change)
    try:
        p = subprocess.run([play.BIN, "--headless", "--assets", root, "--data-dir", data, "--frames", "400"],
                           capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        play.check(False, "%s: the start hangs" % name)
        play.cleanup(root)
        continue
    play.check(p.returncode != 0, "%s: the run ends with an error status (%d)" % (name, p.returncode))
    play.check(all(w in p.stderr for w in said), "%s: the message names %s: %s" % (name, said, p.stderr.strip()[-600:]))
    play.check(play.stored(data) == before, "%s: the saved record is untouched" % name)
    play.cleanup(root)
play.cleanup(data)
play.finish("bad content")
