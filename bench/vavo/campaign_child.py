"""What the VAVO campaigns share: one run of a model file in a fresh manager, and a child process that runs one
model after another, so that a crash or a hang is counted rather than ending the campaign."""
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile


def solve_file(path, family, params, prefix="campaign-log-"):
    """One run of the file at `path` with `params` added: (status, objective, point or None)."""
    import plivex.korvel as kve
    folder = tempfile.mkdtemp(prefix=prefix)
    m = kve.manager()
    m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": folder, "lp": path, **params})
    status = int(m.run())
    sol = m.get_lp_solution(family)
    obj = x = None
    if sol is not None and sol.is_valid():
        obj = sol.get_objective_value()
        x = [sol.get_x(j) for j in range(sol.get_x_size())]
    m.stop()
    shutil.rmtree(folder, ignore_errors=True)  # the logs of a run are not kept
    return status, obj, x


def serve(solve):
    """The child's loop: one JSON list of arguments per line in, one JSON answer per line out."""
    for line in sys.stdin:
        print(json.dumps(solve(*json.loads(line))), flush=True)


class Child:
    """Runs `script --serve` as a child and hands it one job at a time; started again after a crash or a hang."""

    def __init__(self, script, hang_seconds, width=3):
        self.script, self.hang_seconds, self.width = os.path.abspath(script), hang_seconds, width
        self.proc = None

    def run(self, *args):
        """The child's answer (a tuple of `width` values) with None after it, or `width` Nones and "crash ..." or
        "hang"."""
        if self.proc is None:
            self.proc = subprocess.Popen([sys.executable, "-P", self.script, "--serve"], text=True,
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(json.dumps(list(args)) + "\n")
        self.proc.stdin.flush()
        ready, _, _ = select.select([self.proc.stdout], [], [], self.hang_seconds)
        line = self.proc.stdout.readline() if ready else None
        if line:
            return (*json.loads(line), None)
        if line is None:
            self.proc.kill()
        code = self.proc.wait()
        self.proc = None
        return (None,) * self.width + ("hang" if line is None else f"crash (exit {code})",)
