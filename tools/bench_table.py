#!/usr/bin/env python3
"""Turns the Google Benchmark JSON files of the bench_* programs into one table.

Each row pairs a figure with the floor measured in the same run (the least work that figure could cost)
and shows the ratio and whether the goals were met:

    tools/bench_table.py build/release/bench-results        # every *.json in the folder
    tools/bench_table.py a.json b.json --strict              # exit 1 when a goal is missed

A benchmark is named PROGRAM:NAME, NAME as the program lists it without the run options Google Benchmark
appends (min_time, iterations, real_time, repeats), e.g. "game_bench:BM_game_frame_teachers/10".

Memory figures come from files of their own that scripts/bench writes beside the benchmarks' JSON:

    {"kind": "memory", "program": "campaign", "figures": {"peak_rss": {"kib": 36000, "label": "10 of 10"}}}

and are named PROGRAM:NAME the same way ("campaign:peak_rss").
"""

from __future__ import annotations

import argparse
import json
import pathlib
import re
import sys
from dataclasses import dataclass

FRAME_60FPS_US = 1e6 / 60

UNIT_TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
# Parts Google Benchmark appends to a name for the options it ran with.
RUN_OPTION = re.compile(
    r"^(min_time|min_warmup_time|iterations|repeats|real_time|process_time|manual_time|threads)(:.*)?$")


@dataclass
class Row:
    area: str
    figure: str        # what the row measures, in words
    key: str           # PROGRAM:NAME of the figure
    floor: str | None  # PROGRAM:NAME of its floor, None when it has none
    max_ratio: float | None = None  # goal: figure / floor at most this
    max_us: float | None = None     # goal: figure at most this many microseconds
    memory: bool = False            # the figure and floor are resident memory sizes, not times
    label: bool = False             # show the benchmark's label (what it settled at) after the figure


def rows() -> list[Row]:
    """The table: each figure with its floor and goals."""
    frame_1pct = FRAME_60FPS_US / 100  # under 1% of a 60 fps frame on one core
    out = [
        Row("simulation", "frame of mode 1 level 1, player walking", "game_bench:BM_game_frame_m1l1",
            "game_bench:BM_game_floor_m1l1", 2.0, frame_1pct),
    ]
    # The growth rows show how the cost follows the work; the frame budget is the level's, above.
    for n in (1, 10, 100):
        out.append(Row("growth", f"same frame, {n} patrolling teacher{'s' if n > 1 else ''}",
                       f"game_bench:BM_game_frame_teachers/{n}", f"game_bench:BM_game_floor_teachers/{n}",
                       2.0))
    for n in (1, 4, 16):
        out.append(Row("growth", f"same frame, house copied {n} time{'s' if n > 1 else ''}, a patrolling teacher "
                                 f"in each", f"game_bench:BM_game_frame_houses/{n}",
                       f"game_bench:BM_game_floor_houses/{n}", 2.0))
    views = ("ground floor", "first floor", "top floor", "outside, whole house")
    for i, view in enumerate(views):
        out.append(Row("render", f"house at full 1280x720, busiest view: {view}",
                       f"render_house_bench:BM_render_house_view/{i}",
                       "render_house_bench:BM_render_clear_and_swap", 5.0, FRAME_60FPS_US))
    # The adaptive render scale once settled: the frame it holds, and the scale it took to hold it.
    for i, view in enumerate(views):
        out.append(Row("render", f"adaptive scale, busiest view: {view}",
                       f"render_house_bench:BM_render_house_adaptive/{i}",
                       "render_house_bench:BM_render_clear_and_swap", None, FRAME_60FPS_US, label=True))
    # With the camera in one room the copies of the house behind it cost nothing: flat against one copy.
    for n in (4, 16):
        out.append(Row("growth", f"rendered frame, camera in one room, house copied {n} times (floor: 1 copy)",
                       f"render_house_bench:BM_render_houses/{n}", "render_house_bench:BM_render_houses/1", 1.5))
    out += [
        Row("start-up", "to the main menu's first frame", "render_house_bench:BM_startup_main_menu",
            "render_house_bench:BM_startup_bare_window"),
        Row("start-up", "loading game_play with its navigation mesh", "game_bench:BM_load_game_play",
            "game_bench:BM_parse_game_play_json"),
        # Measured by scripts/bench running the game: the whole campaign from a fresh save folder, against
        # one level's first second.
        Row("memory", "peak resident memory, one campaign run", "campaign:peak_rss", "campaign:peak_rss_one_level",
            memory=True),
        # Figures of the engine's own programs, with the floors and goals their files give.
        Row("engine", "core frame, 1000 updating components (floor: a plain loop of virtual calls)",
            "core_bench:BM_EngineFrame1000", "core_bench:BM_PlainVirtualLoop1000", 2.0),
        Row("engine", "store read (SQLite store; floor: the in-memory store)", "store_bench:BM_StoreRead",
            "store_bench:BM_MemoryStoreRead",
            None, 1.0),
        Row("engine", "store write (one commit)", "store_bench:BM_StoreWrite", None),
        Row("engine", "camera ray, test house", "physics_bench:BM_RaycastCamera", None),
        Row("engine", "teacher's sight ray, test house", "physics_bench:BM_RaycastTeacherEyes", None),
        Row("engine", "physics step among the door zones", "physics_bench:BM_PhysicsStep/1", None),
        Row("engine", "character step", "physics_bench:BM_CharacterStep", None),
        Row("engine", "crowd step, 100 agents (floor: 1 agent)", "nav_bench:BM_NavCrowdStep/100",
            "nav_bench:BM_NavCrowdStep/1"),
        Row("engine", "navigation mesh of the test house, built (floor: read from its cache)",
            "nav_bench:BM_NavMeshBuildHouse", "nav_bench:BM_NavMeshFromCacheHouse"),
        Row("engine", "every sound clip synthesized", "anim_bench:BM_SynthesizeAllClips", None, None, 100e3),
        Row("engine", "menu frame of the UI", "ui_bench:BM_MenuFrame", None),
        Row("engine", "render, house of boxes built in code", "render_bench:BM_house_frame",
            "render_bench:BM_floor_clear_and_swap", 5.0, FRAME_60FPS_US),
    ]
    return out


@dataclass
class Result:
    us: float | None      # real time per iteration in microseconds (KiB for a memory figure); None: it failed
    error: str = ""
    label: str = ""


def base_name(name: str) -> str:
    parts = [p for p in name.split("/") if not RUN_OPTION.match(p)]
    return "/".join(parts)


def program_of(path: pathlib.Path, context: dict) -> str:
    exe = pathlib.Path(context.get("executable", "")).name or path.stem
    return exe[len("bench_"):] if exe.startswith("bench_") else exe


def load(paths: list[pathlib.Path]) -> dict[str, Result]:
    """Every iteration run of every file, by PROGRAM:NAME."""
    out: dict[str, Result] = {}
    for path in paths:
        # A program that crashed leaves a cut-short file: its rows show as not run, the rest still count.
        try:
            data = json.loads(path.read_text())
        except (OSError, json.JSONDecodeError) as e:
            print(f"bench_table: skipping {path}: {e}", file=sys.stderr)
            continue
        if isinstance(data, dict) and data.get("kind") == "memory":
            program = str(data.get("program") or path.stem)
            for name, f in (data.get("figures") or {}).items():
                kib = f.get("kib") if isinstance(f, dict) else None
                if isinstance(kib, (int, float)) and kib > 0:
                    out[f"{program}:{name}"] = Result(float(kib), label=str(f.get("label", "")))
                else:
                    out[f"{program}:{name}"] = Result(None, str(f.get("error", "no figure")) if isinstance(f, dict)
                                                      else "no figure")
            continue
        if not isinstance(data, dict) or "benchmarks" not in data:
            print(f"bench_table: skipping {path}: not Google Benchmark JSON output (no 'benchmarks')",
                  file=sys.stderr)
            continue
        program = program_of(path, data.get("context", {}))
        for b in data["benchmarks"]:
            if b.get("run_type", "iteration") != "iteration":
                continue
            key = f"{program}:{base_name(b.get('run_name') or b['name'])}"
            if b.get("error_occurred"):
                out[key] = Result(None, b.get("error_message", "error"))
                continue
            unit = UNIT_TO_US.get(b.get("time_unit", "ns"))
            if unit is None:
                raise SystemExit(f"bench_table: {path}: {b['name']}: unknown time unit {b.get('time_unit')!r}")
            out[key] = Result(float(b["real_time"]) * unit, label=b.get("label", ""))
    return out


def show_memory(kib: float) -> str:
    return f"{kib / 1024:.1f} MiB" if kib < 1024 * 1024 else f"{kib / 1024 / 1024:.2f} GiB"


def show_time(us: float) -> str:
    if us < 1:
        return f"{us * 1e3:.0f} ns"
    if us < 1e3:
        return f"{us:.3g} us"
    if us < 1e6:
        return f"{us / 1e3:.3g} ms"
    return f"{us / 1e6:.3g} s"


def table(results: dict[str, Result]) -> tuple[list[list[str]], int, int]:
    """The table's lines, and how many goals were met and missed."""
    lines = [["area", "figure", "time", "floor", "ratio", "goal", "result"]]
    met = missed = 0
    for r in rows():
        fig = results.get(r.key)
        flo = results.get(r.floor) if r.floor else None
        goals = []
        if r.max_ratio is not None:
            goals.append(f"<= {r.max_ratio:g}x floor")
        if r.max_us is not None:
            goals.append(f"<= {show_time(r.max_us)}")
        goal = ", ".join(goals) or "-"
        if fig is None or fig.us is None:
            why = "not run" if fig is None else f"failed: {fig.error}"
            lines.append([r.area, r.figure, why, "", "", goal, "missed" if goals else "-"])
            missed += bool(goals)
            continue
        show = show_memory if r.memory else show_time
        ratio = None
        floor_text = "-"
        if r.floor:
            if flo is None or flo.us is None:
                floor_text = "not run" if flo is None else "failed"
            else:
                floor_text = show(flo.us)
                ratio = fig.us / flo.us if flo.us > 0 else None
        ok = []
        if r.max_ratio is not None:
            ok.append(ratio is not None and ratio <= r.max_ratio)
        if r.max_us is not None:
            ok.append(fig.us <= r.max_us)
        result = "-" if not ok else ("met" if all(ok) else "missed")
        met += result == "met"
        missed += result == "missed"
        figure = r.figure + (f" ({fig.label})" if (r.memory or r.label) and fig.label else "")
        lines.append([r.area, figure, show(fig.us), floor_text,
                      f"{ratio:.1f}x" if ratio is not None else "-", goal, result])
    return lines, met, missed


def growth_line(results: dict[str, Result], name: str, counts: tuple[int, ...], what: str) -> str:
    """How a simulation frame grows with the work: the figures by count, and the cost of one more."""
    pts = [(n, results.get(f"game_bench:{name}/{n}")) for n in counts]
    pts = [(n, r.us) for n, r in pts if r and r.us is not None]
    if len(pts) < 2:
        return ""
    (n0, t0), (n1, t1) = pts[0], pts[-1]
    per = (t1 - t0) / (n1 - n0)
    return (f"growth: {', '.join(f'{n} -> {show_time(t)}' for n, t in pts)}; "
            f"{show_time(per)} more per {what} between {n0} and {n1}")


def growth(results: dict[str, Result]) -> str:
    """How a simulation frame grows with the teachers on patrol, and with copies of the house."""
    lines = [growth_line(results, "BM_game_frame_teachers", (1, 10, 100), "patrolling teacher"),
             growth_line(results, "BM_game_frame_houses", (1, 4, 16), "copy of the house with its teacher")]
    return "\n".join(line for line in lines if line)


def render(lines: list[list[str]]) -> str:
    widths = [max(len(l[i]) for l in lines) for i in range(len(lines[0]))]
    out = []
    for j, l in enumerate(lines):
        out.append("| " + " | ".join(c.ljust(w) for c, w in zip(l, widths)) + " |")
        if j == 0:
            out.append("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    return "\n".join(out)


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description="One table of the bench_* programs' figures against their floors.")
    ap.add_argument("inputs", nargs="+", type=pathlib.Path, help="JSON files, or folders of them")
    ap.add_argument("--strict", action="store_true", help="exit 1 when any goal is missed")
    args = ap.parse_args(argv)
    files: list[pathlib.Path] = []
    for p in args.inputs:
        if p.is_dir():
            files += sorted(p.glob("*.json"))
        elif p.is_file():
            files.append(p)
        else:
            raise SystemExit(f"bench_table: no such file or folder: {p}")
    if not files:
        raise SystemExit(f"bench_table: no JSON files in {', '.join(map(str, args.inputs))}")
    results = load(files)
    lines, met, missed = table(results)
    print(render(lines))
    g = growth(results)
    if g:
        print(g)
    print(f"goals: {met} met, {missed} missed")
    return 1 if args.strict and missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
