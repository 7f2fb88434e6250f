#!/usr/bin/env bash
# Renders the board scene headless for a look at its art and layout:
#   board_pad.png                      the scene file itself on a 768 x 1024 pad
#   preview_pad_*.png, preview_tall_*.png
#                                      boards built from it by the board code (BoardPreviewScene)
#                                      with the fixtures of this folder, on a pad and on a tall
#                                      phone (768 x 1248 design) and on a small phone (768 x 1024)
#   art_gallery.png                    the congratulation pictures, badges and buttons
#   mockup_full.png, mockup_max.png    part-filled bars, a full rainbow bar with its piece and the
#                                      get button, the top-speed panel (small phone)
# Usage: tests/data/boardscene/render.sh BUILD_DIR [OUT_DIR]
# Cell textures wider than the scene's 64-point pitch are shown scaled to 60 points in the
# previews (in a temporary resource folder), so the layout can be judged on its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
build=${1:?usage: render.sh BUILD_DIR [OUT_DIR]}
out=${2:-$build/boardscene-shots}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out" "$tmp/root" "$tmp/data"
cp "$here"/*.json "$tmp/root/"
python3 - "$repo/assets" "$tmp/root" <<'PY'
import os, re, sys
src, dst = sys.argv[1], sys.argv[2]
for folder in ("cells.atlas", "cells"):
    d = os.path.join(src, folder)
    if not os.path.isdir(d):
        continue
    for name in os.listdir(d):
        if not (name.startswith("QVL_Play_") and name.endswith(".svg")):
            continue
        text = open(os.path.join(d, name)).read()
        m = re.search(r'<svg[^>]*\swidth="([\d.]+)"[^>]*\sheight="([\d.]+)"', text)
        if not m or float(m.group(1)) <= 62:
            continue
        w, h = float(m.group(1)), float(m.group(2))
        k = 60.0 / w
        text = text.replace(m.group(0), m.group(0).replace(f'width="{m.group(1)}"', f'width="{w * k:g}"')
                            .replace(f'height="{m.group(2)}"', f'height="{h * k:g}"'), 1)
        if "viewBox" not in text.split(">", 1)[0]:
            text = text.replace("<svg ", f'<svg viewBox="0 0 {w:g} {h:g}" ', 1)
        open(os.path.join(dst, name), "w").write(text)
PY
# Mock-ups of states the boards above do not reach without play: bars part filled, the rainbow
# piece waiting with the get button, the next piece at its scale, a congratulation, and the
# top-speed panel. Made from the scene file itself, so they follow its layout.
python3 - "$repo/assets/QVLBoard.json" "$tmp/root" <<'PY'
import copy, json, sys
scene = json.load(open(sys.argv[1]))
main = scene["children"][0]
def walk(node):
    yield node
    for c in node.get("children", []):
        yield from walk(c)
def named(name):
    return next(n for n in walk(main) if n.get("name") == name)
def part_filled(bar, fraction):
    fill, head = None, None
    for c in bar["children"]:
        if c["name"] == "fillSprite": fill = c
        if c["name"] == "headSprite": head = c
    w, h = fill["size"]
    bar["class"] = "SKNode"
    bar["children"] = [c for c in bar["children"] if c["name"] in ("bg", "grid")]
    for c in bar["children"]:
        if c["name"] == "grid": c["alpha"] = 1 - fraction
    bar["children"].append({"class": "SKCropNode", "z": 0.01,
        "mask": {"class": "SKSpriteNode", "color": "#000000", "size": [w * fraction, h], "anchor": [0, 0.5], "position": [-w / 2, 0]},
        "children": [dict(fill, position=[0, 0])]})
    bar["children"].append(dict(head, position=[-w / 2 + w * fraction, 0], z=1.5))
def cell(x, y, n, skin, scale=1.0):
    kid = [] if n == 0 else [{"class": "SKSpriteNode", "texture": f"QVL_Play_Cell_Number_{n}", "z": 0.0001}]
    return {"class": "SKSpriteNode", "texture": skin, "position": [x, y], "scale": scale, "z": 2, "children": kid}
shots = {}
a = copy.deepcopy(scene); main = a["children"][0]
part_filled(named("levelProgressBar"), 0.4)
part_filled(named("rainBowProgressBar"), 1.0)
named("magicShape_GetBlock")["hidden"] = False
named("mainLabel")["text"] = "128"
for n in walk(main):
    if n.get("name") == "levelLabel": n["children"][0]["text"] = "7"
mx, my = named("magicShapeMold")["position"]
main["children"].append(cell(mx, my, 0, "QVL_Play_Cell_Skin_MultiColor", 0.75 * 1.1))
nx, ny = named("nextShapeMold")["position"]
k, pitch = named("nextShapeMold")["userData"]["scaleRatio"], 64
main["children"] += [cell(nx - pitch * k / 2, ny, 5, "QVL_Play_Cell_Skin_Purple", k),
                     cell(nx + pitch * k / 2, ny, 4, "QVL_Play_Cell_Skin_Purple", k)]
cx, cy = named("currentShapeMold")["position"]
main["children"] += [cell(cx, cy - 32, 3, "QVL_Play_Cell_Skin_Green"), cell(cx, cy + 32, 6, "QVL_Play_Cell_Skin_Green")]
main["children"].append({"class": "SKSpriteNode", "texture": "board/congrats/multiLine3_great", "position": [42, -116], "z": 3.3})
shots["BoardMockupFull"] = a
b = copy.deepcopy(scene); main = b["children"][0]
part_filled(named("rainBowProgressBar"), 0.45)
named("levelPanel")["hidden"] = True
named("maxSpeedPannel")["hidden"] = False
named("magicShape_RewardVideoButton")["alpha"] = 0.6
main["children"].append({"class": "SKSpriteNode", "texture": "board/congrats/comboStreak2", "position": [42, -116], "z": 3.2})
shots["BoardMockupMax"] = b
for name, data in shots.items():
    json.dump(data, open(f"{sys.argv[2]}/{name}.json", "w"))
PY
for script in board_pad preview_pad preview_phone preview_tall gallery_pad mockup_phone mockup_max; do
  QUORVEL_ASSETS="$tmp/root" "$build/quorvel-dev" --headless --script "$here/$script.json" \
    --data "$tmp/data" --out "$out" > /dev/null
done
ls "$out"
