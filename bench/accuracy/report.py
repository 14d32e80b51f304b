"""Scores and markdown tables of the accuracy benchmark.

A record is one fill of one gap pattern: series, kind (real / synthetic), n, sd of the complete
series, regime, pattern index, method, the errors (fill - truth) at the held-out points, whether
the method refused (linear interpolation then stands in), and the seconds it took.
"""

import collections
import math

import numpy as np

HINDSIGHT = " best r (hindsight)"
HINDSIGHT_LR = " best L,r (hindsight)"


class Table:
    """Pooled scores per (series, regime, method)."""

    def __init__(self, records, methods_meta):
        self.meta = dict(methods_meta)  # name -> dict(kind, family, r)
        self.series = {}  # name -> dict(kind, n, sd)
        pooled = collections.defaultdict(list)
        refused = collections.Counter()
        seconds = collections.defaultdict(list)
        for rec in records:
            self.series[rec["series"]] = {"kind": rec["kind"], "n": rec["n"], "sd": rec["sd"]}
            key = (rec["series"], rec["regime"], rec["method"])
            pooled[key].append(np.asarray(rec["errors"], dtype=float))
            refused[key] += bool(rec["refused"])
            seconds[key].append(rec["seconds"])
        self.cells = {}
        for key, errs in pooled.items():
            e = np.concatenate(errs)
            sd = self.series[key[0]]["sd"]
            self.cells[key] = {
                "rmse": float(np.sqrt(np.mean(e * e))) if e.size else math.nan,
                "bias": float(np.mean(e) / sd) if e.size and sd > 0 else 0.0,
                "refused": refused[key],
                "patterns": len(errs),
                "seconds": float(np.mean(seconds[key])),
                "r": self.meta.get(key[2], {}).get("r"),
            }
        self._add_hindsight()

    def _add_hindsight(self):
        """For each family (same window, r varies) its best r, and for each group (families that
        differ in the window) its best (window, r), per series and regime, chosen by hindsight."""
        families = collections.defaultdict(list)
        groups = collections.defaultdict(list)
        for name, m in self.meta.items():
            if m.get("family"):
                families[m["family"]].append(name)
                if m.get("group"):
                    groups[m["group"]].append(name)
        for label, members, suffix in [(f, n, HINDSIGHT) for f, n in families.items()] + [
            (g, n, HINDSIGHT_LR) for g, n in groups.items()
        ]:
            agg = label + suffix
            for s in self.series:
                for regime in self.regimes():
                    cands = [(self.cells[(s, regime, n)], n) for n in members if (s, regime, n) in self.cells]
                    ran = [c for c in cands if not c[0]["refused"]]
                    cands = ran or cands
                    if cands:
                        best, name = min(cands, key=lambda c: c[0]["rmse"])
                        cell = dict(best)
                        cell["choice"] = self.choice_label(name)
                        self.cells[(s, regime, agg)] = cell
            kinds = {self.meta[n]["kind"] for n in members}
            self.meta[agg] = {
                "kind": kinds.pop() if len(kinds) == 1 else "ssa",
                "family": None,
                "r": None,
                "hindsight": suffix,
            }

    def choice_label(self, name):
        m = self.meta[name]
        rule = ""
        if m.get("group") and m.get("family", "").startswith(m["group"] + "-"):
            rule = m["family"][len(m["group"]) + 1 :] + " "
        return f"{rule}r{m['r']}"

    def regimes(self):
        seen = []
        for _, regime, _ in self.cells:
            if regime not in seen:
                seen.append(regime)
        order = {"short": 0, "short20": 1, "long": 2}
        return sorted(seen, key=lambda r: order.get(r, 9))

    def methods(self, regime=None):
        names = []
        for _, reg, m in self.cells:
            if (regime is None or reg == regime) and m not in names:
                names.append(m)
        return names

    def series_names(self, regime, group="all"):
        out = []
        for s, info in self.series.items():
            if group != "all" and info["kind"] != group:
                continue
            if any((s, regime, m) in self.cells for m in self.methods(regime)):
                out.append(s)
        return out

    def rmse(self, s, regime, m):
        c = self.cells.get((s, regime, m))
        return None if c is None else c["rmse"]

    def references(self):
        return [m for m, meta in self.meta.items() if meta.get("kind") == "reference"]

    def best_reference(self, regime, group):
        """The external reference with the lowest geometric mean RMSE over the series of the group."""
        names = self.series_names(regime, group)
        best, best_score = None, math.inf
        for ref in self.references():
            vals = [self.rmse(s, regime, ref) for s in names]
            if not vals or any(v is None or not v > 0 for v in vals):
                continue
            score = float(np.mean(np.log(vals)))
            if score < best_score:
                best, best_score = ref, score
        return best

    def ratios(self, m, ref, regime, group):
        """Per-series RMSE ratios of method m to method ref (None when ref is a list: per-series min)."""
        out = {}
        for s in self.series_names(regime, group):
            a = self.rmse(s, regime, m)
            if isinstance(ref, (list, tuple)):
                vals = [self.rmse(s, regime, x) for x in ref]
                vals = [v for v in vals if v is not None]
                b = min(vals) if vals else None
            else:
                b = self.rmse(s, regime, ref)
            if a is not None and b is not None and b > 0 and a > 0:
                out[s] = a / b
        return out

    def summary(self, regime, group, methods):
        ref = self.best_reference(regime, group)
        refs = self.references()
        rows = []
        for m in methods:
            names = [s for s in self.series_names(regime, group) if (s, regime, m) in self.cells]
            if not names:
                continue
            rr = self.ratios(m, ref, regime, group) if ref else {}
            rmin = self.ratios(m, refs, regime, group) if refs else {}
            rl = self.ratios(m, "linear", regime, group)
            cells = [self.cells[(s, regime, m)] for s in names]
            best_count = 0
            for s in names:
                vals = [self.rmse(s, regime, x) for x in methods if self.rmse(s, regime, x) is not None]
                if vals and self.rmse(s, regime, m) <= min(vals) * (1 + 1e-12):
                    best_count += 1
            rows.append(
                {
                    "method": m,
                    "series": len(names),
                    "gm_ref": geomean(rr.values()),
                    "median_ref": float(np.median(list(rr.values()))) if rr else math.nan,
                    "le_ref": sum(v <= 1 for v in rr.values()),
                    "worse15": sum(v > 1.5 for v in rr.values()),
                    "gm_minref": geomean(rmin.values()),
                    "gm_linear": geomean(rl.values()),
                    "best": best_count,
                    "bias": float(np.mean([c["bias"] for c in cells])),
                    "absbias": float(np.mean([abs(c["bias"]) for c in cells])),
                    "refused": sum(c["refused"] for c in cells),
                    "fills": sum(c["patterns"] for c in cells),
                    "seconds": float(np.mean([c["seconds"] for c in cells])),
                }
            )
        return ref, rows


def geomean(values):
    v = [x for x in values if x is not None and x > 0 and math.isfinite(x)]
    return float(np.exp(np.mean(np.log(v)))) if v else math.nan


def fmt(x, digits=3):
    if x is None or (isinstance(x, float) and not math.isfinite(x)):
        return "-"
    if isinstance(x, int):
        return str(x)
    if x == 0:
        return "0"
    mag = abs(x)
    if mag >= 1000:
        return f"{x:.0f}"
    return f"{x:.{digits}g}"


def markdown_table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    for row in rows:
        out.append("| " + " | ".join(row) + " |")
    return "\n".join(out)


def summary_columns(table, detail=False):
    """Methods shown in the summaries: without detail, the single-r members of a family and the
    best r of a family that belongs to a group are left out (the group's best L,r stands for
    them); in the order: baseline, references, the rest."""
    order = {"baseline": 0, "reference": 1}
    grouped_families = {m["family"] for m in table.meta.values() if m.get("family") and m.get("group")}
    names = []
    for m in table.methods():
        meta = table.meta.get(m, {})
        if not detail and (meta.get("family") or (m.endswith(HINDSIGHT) and m[: -len(HINDSIGHT)] in grouped_families)):
            continue
        names.append(m)
    return sorted(names, key=lambda m: (order.get(table.meta.get(m, {}).get("kind"), 2), names.index(m)))


def render(table, groups=("real", "synthetic", "all"), detail=False, targets=None):
    parts = []
    methods = summary_columns(table, detail)
    for regime in table.regimes():
        for group in groups:
            if not table.series_names(regime, group):
                continue
            ref, rows = table.summary(regime, group, [m for m in methods if m in table.methods(regime)])
            nser = len(table.series_names(regime, group))
            parts.append(f"### {regime} gaps, {group} series ({nser}); reference: {ref or '-'}\n")
            header = [
                "method",
                "gm vs ref",
                "median",
                "<= ref",
                "> 1.5x",
                "gm vs min ref",
                "gm vs linear",
                "best",
                "bias (sd)",
                "refused",
                "s/fill",
            ]
            body = []
            for r in sorted(rows, key=lambda r: (r["gm_ref"] if math.isfinite(r["gm_ref"]) else 9e9)):
                body.append(
                    [
                        r["method"],
                        fmt(r["gm_ref"]),
                        fmt(r["median_ref"]),
                        f"{r['le_ref']}/{r['series']}",
                        str(r["worse15"]),
                        fmt(r["gm_minref"]),
                        fmt(r["gm_linear"]),
                        str(r["best"]),
                        f"{r['bias']:+.3f}",
                        f"{r['refused']}/{r['fills']}" if r["refused"] else "0",
                        fmt(r["seconds"], 2),
                    ]
                )
            parts.append(markdown_table(header, body) + "\n")
    parts.append(render_per_series(table, methods))
    if targets:
        parts.append(render_targets(table, **targets))
    return "\n".join(parts)


def render_per_series(table, methods):
    parts = []
    for regime in table.regimes():
        cols = [m for m in methods if m in table.methods(regime)]
        parts.append(f"### RMSE per series, {regime} gaps\n")
        header = ["series", "N"] + cols
        body = []
        for s in table.series_names(regime, "all"):
            row = [s, str(table.series[s]["n"])]
            for m in cols:
                c = table.cells.get((s, regime, m))
                if c is None:
                    row.append("-")
                else:
                    txt = fmt(c["rmse"])
                    if c.get("choice"):
                        txt += f" ({c['choice']})"
                    if c["refused"]:
                        txt += "*"
                    row.append(txt)
            body.append(row)
        parts.append(markdown_table(header, body) + "\n")
    parts.append("`*`: refused on some patterns (linear interpolation scored in its place).\n")
    return "\n".join(parts)


def render_targets(table, iterative, projection, auto, best_ssa, small_n=500):
    """The accuracy targets: the iterative group against projection at the same window and r,
    and the automatic and best SSA fills against the best external reference."""
    lines = []

    def members(group):
        out = {}
        for m, meta in table.meta.items():
            if meta.get("group") == group and meta.get("family"):
                out[(table.choice_label(m))] = m
        return out

    its, prs = members(iterative), members(projection)
    for regime in table.regimes():
        pairs = [(its[k], prs[k]) for k in its if k in prs]
        if pairs:
            le = tot = refused = 0
            small = []
            lin = []
            for m, p in pairs:
                for s in table.series_names(regime, "all"):
                    a, b = table.cells.get((s, regime, m)), table.cells.get((s, regime, p))
                    if a is None or b is None:
                        continue
                    if b["refused"]:
                        refused += 1
                        continue
                    tot += 1
                    le += a["rmse"] <= b["rmse"]
                    if table.series[s]["n"] <= small_n and b["rmse"] > 0:
                        small.append(a["rmse"] / b["rmse"])
                    li = table.rmse(s, regime, "linear")
                    if li:
                        lin.append(a["rmse"] / li)
            if tot:
                lines.append(
                    f"- {regime}: {iterative} <= {projection} at the same window and r in {le}/{tot} cases "
                    f"({100 * le / tot:.0f} %; {refused} cases where {projection} refused left out); on N <= {small_n}: "
                    f"mean ratio {fmt(float(np.mean(small)) if small else math.nan)}, "
                    f"geometric {fmt(geomean(small))}; geometric mean vs linear {fmt(geomean(lin))}"
                )
        for name in (auto, best_ssa):
            if name and name in table.methods(regime):
                for group in ("real", "synthetic", "all"):
                    ref = table.best_reference(regime, group)
                    if ref:
                        g = geomean(table.ratios(name, ref, regime, group).values())
                        lines.append(f"- {regime}, {group} series: {name} / {ref}, geometric mean {fmt(g)}")
    if not lines:
        return ""
    return "### Targets\n\n" + "\n".join(lines) + "\n"
