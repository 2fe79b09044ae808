#!/usr/bin/env python3
"""Writes the authoring-time coin table (assets/coins/coinData.csv) from the reference coin
facts (one row per coin: mint figures, composition, shape, edge and a source).

    python3 tools/coin_table/make_coin_table.py COIN_FACTS.csv [OUT.csv]

The facts leave some cells empty where no reliable figure was found. Those are filled here and
named in the row's "Estimated" column:
- thickness: mass / (alloy density x face area x fill), where fill (the share of the rim's
  cylinder that is metal, after relief and the raised rim) is the median of the rows that give
  all three figures and a known alloy;
- weight: alloy density x face area x thickness x fill;
- reed count: circumference / the median reed pitch of the rows that give a count;
- core diameter of a bimetallic coin, edge sections, and a missing edge or alloy: typical
  values, said as such.
The generated table is committed; run this again only when the facts change.
"""
import csv, math, re, statistics, sys

FACTS = sys.argv[1] if len(sys.argv) > 1 else "../shared/data/coin-facts.csv"
OUT = sys.argv[2] if len(sys.argv) > 2 else "assets/coins/coinData.csv"

# Densities in g/cm3 of the alloys the palette knows (handbook values for the usual mixes).
DENSITY = {
    "cupronickel": 8.92, "copper": 8.96, "brass": 8.50, "nickel brass": 8.50,
    "manganese brass": 8.50, "nordic gold": 7.70, "bronze": 8.80, "aluminium bronze": 7.70,
    "silver": 10.34, "nickel": 8.90, "nickel silver": 8.70, "steel": 7.85, "zinc": 7.14,
    "aluminium": 2.70, "copper-clad aluminium": 4.06,
}
# Plated and clad coins: the core metal sets the density, the plating the colour.
def alloy_of(text):
    """(colour alloy, density alloy) of a composition text."""
    t = text.lower()
    rules = [
        ("copper-plated zinc", "copper", "zinc"), ("copper-clad aluminium", "copper", "copper-clad aluminium"),
        ("cupronickel clad on copper", "cupronickel", "copper"), ("manganese brass clad", "manganese brass", "copper"),
        ("nickel silver", "nickel silver", "nickel silver"),
        ("silver", "silver", "silver"), ("pure aluminium", "aluminium", "aluminium"),
        ("nickel-plated steel", "nickel", "steel"), ("nickel-plated brass", "nickel", "brass"),
        ("copper-plated steel", "copper", "steel"), ("copper-covered steel", "copper", "steel"),
        ("brass-plated steel", "brass", "steel"), ("bronze-plated steel", "bronze", "steel"),
        ("brass-plated aluminium bronze", "brass", "aluminium bronze"),
        ("multi-ply nickel-plated steel", "nickel", "steel"), ("stainless steel", "steel", "steel"),
        ("cupronickel-nickel-cupronickel", "cupronickel", "cupronickel"),
        ("nickel brass-nickel-nickel brass", "nickel brass", "nickel brass"),
        ("copper core clad with cupronickel", "cupronickel", "copper"),
        ("nickel brass", "nickel brass", "nickel brass"),
        ("aluminium bronze", "aluminium bronze", "aluminium bronze"), ("nordic gold", "nordic gold", "nordic gold"),
        ("cupronickel", "cupronickel", "cupronickel"), ("bronze", "bronze", "bronze"), ("brass", "brass", "brass"),
    ]
    for key, colour, dens in rules:
        if key in t:
            return colour, dens
    return None, None

# Machine-readable outline: "round", "polygon N" (the diameter is across the corners),
# "reuleaux N" (curved sides; the diameter is the constant width), "scalloped N" (a round
# blank with N notches in its rim).
def body_of(shape):
    s = shape.lower()
    m = re.search(r"holed \((\d+(\.\d+)?) mm hole\)", s)
    if m:
        return "round", m.group(1)
    if "reuleaux" in s:
        return ("reuleaux 7" if "hept" in s else "reuleaux 5"), ""
    m = re.match(r"(\d+)-sided", s)
    if m:
        return f"polygon {m.group(1)}", ""
    if "notches" in s:
        m = re.search(r"(\w+) notches", s)
        words = {"seven": 7, "five": 5, "six": 6, "eight": 8}
        return f"scalloped {words.get(m.group(1), 7)}", ""
    return "round", ""

# Edge: "plain", "reeded N", "interrupted N S" (N reeds around, in S milled sections with
# smooth ones between), "lettered [N]" (lettering, over N reeds when given), "scalloped N"
# (fine rounded scallops). Returns (edge, edge text, estimated parts).
def edge_of(edge, uid):
    e = edge.lower()
    est = []
    m = re.search(r"(\d+) (reeds|serrations)", e)
    count = m.group(1) if m else None
    text = ""
    m = re.search(r"(lettering|inscription|lettered)\s+(.*)$", edge)
    if m:
        text = m.group(2)
        text = re.sub(r"^(incuse inscription|edge lettering)\s*", "", text)
        text = re.sub(r" with \d+ stars$", "", text)
        text = text.replace(" and ", " ") if uid.startswith("can_") else text
        if text.lower() == "edge lettering":
            text = ""
    if "rmb" in e:
        text = "RMB"
    if e == "" :
        return "plain", "", ["edge"]
    if e.startswith("plain") or e.startswith("cylindrical") and not text:
        return "plain", "", est
    if "scallop" in e:
        return "scalloped N", "", est + ["reeds"]
    if "alternate sides" in e:
        return "interrupted N 12", "", est + ["reeds"]
    if "lettering" in e or "inscription" in e or "lettered" in e or "rmb" in e:
        reeded = "mill" in e or "reed" in e
        if "intermittent" in e or "interrupted" in e:
            return "interrupted N 4", text, est + ["reeds", "sections"]
        if reeded:
            return "lettered N", text, est + ["reeds"]
        return "lettered", text, est
    if "two reeded sections" in e:
        return "interrupted N 2", "", est + ["reeds"]
    if "partly" in e:
        return "interrupted N 2", "", est + ["reeds"]
    if "interrupted" in e or "intermittent" in e or "sections" in e:
        return "interrupted N 6", "", est + ["reeds", "sections"]
    if "reed" in e or "mill" in e or "serration" in e:
        if count:
            return f"reeded {count}", "", est
        return "reeded N", "", est + ["reeds"]
    raise SystemExit(f"{uid}: edge {edge!r} not understood")

MOTIF = {"usa": "star", "jpn": "waves", "chn": "building", "arg": "sun", "gbr": "crown",
         "deu": "leaf", "fra": "wreath", "ita": "building", "esp": "crown", "irl": "waves",
         "grc": "waves", "can": "mountain", "aus": "star", "ind": "sun", "bra": "star",
         "mex": "sun", "rus": "wreath", "kor": "leaf", "che": "mountain", "swe": "crown",
         "zaf": "sun", "tur": "star"}
# The country's name as it writes it, in its own script.
NATIVE = {"usa": "UNITED STATES", "jpn": "日本", "chn": "中国", "arg": "ARGENTINA",
          "gbr": "UNITED KINGDOM", "deu": "DEUTSCHLAND", "fra": "FRANCE", "ita": "ITALIA",
          "esp": "ESPAÑA", "irl": "ÉIRE", "grc": "ΕΛΛΑΔΑ", "can": "CANADA",
          "aus": "AUSTRALIA", "ind": "भारत", "bra": "BRASIL", "mex": "MÉXICO",
          "rus": "РОССИЯ", "kor": "대한민국", "che": "HELVETIA", "swe": "SVERIGE",
          "zaf": "SOUTH AFRICA", "tur": "TÜRKİYE"}
# A bimetallic coin's core is about seven tenths of its diameter.
CORE_FRACTION = 0.70

rows = list(csv.DictReader(open(FACTS, encoding="utf-8")))
# The reference coin leads the table: an id the catalogue lacks falls back to the first entry.
REFERENCE = "usa_washington_quarter"
rows.sort(key=lambda r: r["uniqueID"] != REFERENCE)
for r in rows:
    r["_bimetal"] = bool(r["composition_inner_en"]) or "bimetallic" in r["composition_en"].lower()
    if r["_bimetal"]:
        inner = r["composition_inner_en"] or "nickel silver"
        outer = r["composition_outer_en"] or "nickel brass"
        r["_core"], cd = alloy_of(inner)
        r["_ring"], rd = alloy_of(outer)
        r["_alloy_est"] = not r["composition_inner_en"]
        # Density: core and ring by their shares of the face.
        f = CORE_FRACTION ** 2
        r["_density"] = f * DENSITY[cd] + (1 - f) * DENSITY[rd]
    else:
        r["_core"], dens = alloy_of(r["composition_en"])
        r["_ring"] = ""
        r["_alloy_est"] = False
        if r["_core"] is None:
            raise SystemExit(f"{r['uniqueID']}: composition {r['composition_en']!r} not understood")
        r["_density"] = DENSITY[dens]
    body, hole = body_of(r["shape"])
    r["_body"], r["_hole"] = body, hole

def face_area_cm2(r, d):
    kind = r["_body"].split()[0]
    n = int(r["_body"].split()[1]) if " " in r["_body"] else 0
    radius = d / 20
    if kind == "polygon":
        area = 0.5 * n * radius * radius * math.sin(2 * math.pi / n)
    elif kind == "reuleaux":
        area = sampled_reuleaux_area(n, d / 10)
    else:
        area = math.pi * radius * radius
    if r["_hole"]:
        area -= math.pi * (float(r["_hole"]) / 20) ** 2
    return area

def sampled_reuleaux_area(n, w):
    R = w / (2 * math.cos(math.pi / (2 * n)))
    verts = [(R * math.cos(math.pi / 2 + 2 * math.pi * k / n), R * math.sin(math.pi / 2 + 2 * math.pi * k / n)) for k in range(n)]
    pts = []
    for k in range(n):
        c = verts[(k + (n + 1) // 2) % n]
        a0 = math.atan2(verts[k][1] - c[1], verts[k][0] - c[0])
        a1 = math.atan2(verts[(k + 1) % n][1] - c[1], verts[(k + 1) % n][0] - c[0])
        if a1 < a0: a1 += 2 * math.pi
        for i in range(64):
            a = a0 + (a1 - a0) * i / 64
            pts.append((c[0] + w * math.cos(a), c[1] + w * math.sin(a)))
    return abs(sum(pts[i][0] * pts[i - 1][1] - pts[i - 1][0] * pts[i][1] for i in range(len(pts)))) / 2

fills = []
for r in rows:
    if r["weight_g"] and r["thickness_mm"] and not r["_alloy_est"]:
        volume = face_area_cm2(r, float(r["diameter_mm"])) * float(r["thickness_mm"]) / 10
        fills.append(float(r["weight_g"]) / (volume * r["_density"]))
FILL = statistics.median(fills)
pitches = []
for r in rows:
    m = re.search(r"(\d+) (reeds|serrations)", r["edge"])
    if m:
        pitches.append(math.pi * float(r["diameter_mm"]) / int(m.group(1)))
PITCH = statistics.median(pitches)

HEADER = ["uniqueID", "country", "NameKey", "Subtext Key", "Ruker Key", "Years Minted", "year",
          "Comp Key", "weight", "diameter", "thickness", "Orientation", "Shape", "introSeq",
          "Body", "Hole", "Edge", "Edge Text", "Alloy", "Ring Alloy", "Core Diameter",
          "Motif", "Legend", "Denomination", "Estimated", "Name EN", "Subtitle EN", "Ruler EN",
          "Composition EN", "Source"]
out = []
for r in rows:
    uid, d = r["uniqueID"], float(r["diameter_mm"])
    est = []
    w, t = r["weight_g"], r["thickness_mm"]
    area = face_area_cm2(r, d)
    if not t and w:
        t = f"{float(w) / (r['_density'] * area * FILL) * 10:.2f}"
        est.append("thickness")
    elif not t and not w:
        # Neither figure: the thickness of the coins of that size and metal (about 8 % of
        # the diameter), then the weight from it.
        t = f"{0.083 * d:.2f}"
        est.append("thickness")
    if not w:
        w = f"{r['_density'] * area * float(t) / 10 * FILL:.2f}"
        est.append("weight")
    edge, text, edge_est = edge_of(r["edge"], uid)
    reeds = max(12, round(math.pi * d / PITCH))
    edge = edge.replace(" N", f" {reeds}")
    est += edge_est
    core = ""
    if r["_ring"]:
        core = f"{CORE_FRACTION * d:.2f}"
        est.append("core")
    if r["_alloy_est"]:
        est.append("alloys")
    name = r["name_en"]
    denomination = re.sub(r"\s*\(.*\)$", "", name).upper()
    comp_key = f"coin.{uid}.composition"
    if r["composition_inner_en"]:
        comp_key = f"coin.{uid}.core;coin.{uid}.ring"
    comp_en = r["composition_en"]
    if r["composition_inner_en"]:
        comp_en = r["composition_inner_en"] + ";" + r["composition_outer_en"]
    orientation = {"coin": "↑↓", "medal": "↑↑"}.get(r["alignment"], "")
    cells = {
        "uniqueID": uid, "country": r["country"], "NameKey": f"coin.{uid}",
        "Subtext Key": f"coin.{uid}.subtitle" if r["subtitle_en"] else "",
        "Ruker Key": f"coin.{uid}.ruler" if r["ruler_en"] else "",
        "Years Minted": r["years_minted"], "year": r["year"], "Comp Key": comp_key,
        "weight": w, "diameter": r["diameter_mm"], "thickness": t, "Orientation": orientation,
        "Shape": r["shape"], "introSeq": "0", "Body": r["_body"], "Hole": r["_hole"],
        "Edge": edge, "Edge Text": text, "Alloy": r["_core"], "Ring Alloy": r["_ring"],
        "Core Diameter": core, "Motif": MOTIF[r["country"]], "Legend": NATIVE[r["country"]],
        "Denomination": denomination, "Estimated": ";".join(est), "Name EN": name,
        "Subtitle EN": r["subtitle_en"], "Ruler EN": r["ruler_en"], "Composition EN": comp_en,
        "Source": r["source"],
    }
    for k, v in cells.items():
        if "," in v:
            raise SystemExit(f"{uid}: a comma in {k}")
    out.append(",".join(cells[h] for h in HEADER))
with open(OUT, "w", encoding="utf-8", newline="\n") as f:
    f.write(",".join(HEADER) + "\n")
    f.write("\n".join(out) + "\n")
print(f"{len(out)} coins; fill {FILL:.3f} from {len(fills)} rows; reed pitch {PITCH:.3f} mm from {len(pitches)} rows")
