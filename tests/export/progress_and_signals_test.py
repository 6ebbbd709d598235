"""tesk-export as a process among others: its progress line is drawn where
standard error is a terminal (a pseudo-terminal here) once the run has taken
half a second, and cleared before the summary, but never written into a pipe
(the workers are held stopped for a second, so that the run takes that long
whatever the machine's speed); a TERM to its process group while a worker
writes a text (under a work name or in a file without a name yet) leaves no
work file behind, only whole texts; and a worker lost in the middle of a run
costs the run only the document at hand.

    progress_and_signals_test.py TESK_EXPORT MAKE_OASYS_DOCUMENT
"""
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRESS = "変換中".encode("utf-8")
CLEAR = b"\r\x1b[K"
DOCUMENTS = 5000
SUMMARY = ("tesk-export: 変換 %d、" % DOCUMENTS).encode("utf-8")


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


def workers_of(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
            return [int(child) for child in children.read().split()]
    except OSError:
        return []


def seen_workers(process, count):
    """The workers as they are first seen, once there are count of them (fewer
    after a minute): a busy machine may let a fast run end before a second look."""
    deadline = time.time() + 60
    workers = workers_of(process.pid)
    while len(workers) < count and time.time() < deadline:
        time.sleep(0.001)
        workers = workers_of(process.pid)
    return workers


def hold_workers(process):
    """Stops the workers as soon as they are there, for a second."""
    workers = seen_workers(process, 1)
    for worker in workers:
        os.kill(worker, signal.SIGSTOP)
    time.sleep(1.0)
    for worker in workers:
        os.kill(worker, signal.SIGCONT)
    return workers


def run(program, directory, error_to_terminal):
    environment = {"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}
    arguments = [program, "-j", "2", "-o", "out", "docs"]
    if error_to_terminal:
        leader, follower = pty.openpty()
        process = subprocess.Popen(arguments, cwd=directory, env=environment, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=follower)
        os.close(follower)
        workers = hold_workers(process)
        seen = b""
        while True:
            try:
                piece = os.read(leader, 65536)
            except OSError:
                break
            if not piece:
                break
            seen += piece
        process.wait()
        os.close(leader)
    else:
        process = subprocess.Popen(arguments, cwd=directory, env=environment, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        workers = hold_workers(process)
        seen = process.stderr.read()
        process.wait()
    if not workers:
        fail("no worker was seen to hold")
    if process.returncode != 0:
        fail("status %d: %r" % (process.returncode, seen))
    return seen


def work_files(directory):
    return [name for name in os.listdir(directory) if name.startswith(".")]


def running(pid):
    """Whether the process is there and has not ended (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def process_is(pid, program):
    try:
        return os.readlink("/proc/%d/exe" % pid) == os.path.realpath(program)
    except OSError:
        return False


def texts_in_place(directory):
    if not os.path.isdir(directory):
        return []
    return [name for name in os.listdir(directory) if not name.startswith(".")]


def unnamed_texts(pid, directory):
    """The worker's open texts in directory that have no name yet."""
    found = []
    fds = "/proc/%d/fd" % pid
    for fd in os.listdir(fds):
        try:
            target = os.readlink(os.path.join(fds, fd))
        except OSError:
            continue
        if target.startswith(os.path.realpath(directory) + "/#") and target.endswith(" (deleted)"):
            found.append(target)
    return found


def stop_while_writing(worker, out):
    """Once ten texts are in place, stops the worker where it is writing a text
    (under a work name or in a file without a name yet)."""
    deadline = time.time() + 60
    while len(texts_in_place(out)) < 10:
        if time.time() > deadline:
            fail("only %d texts in place after a minute" % len(texts_in_place(out)))
        time.sleep(0.001)
    for _ in range(2000):
        os.kill(worker, signal.SIGSTOP)
        if os.path.isdir(out) and (work_files(out) or unnamed_texts(worker, out)):
            return
        os.kill(worker, signal.SIGCONT)
        time.sleep(0.0002)
    fail("the worker was never caught writing a text")


def check_ending_by_term(program, directory):
    """Holds the worker while it writes a text, ends the run by TERM, and looks
    at what is left."""
    out = os.path.join(directory, "out")
    process = subprocess.Popen([program, "-q", "-j", "1", "-o", "out", "docs"], cwd=directory,
                               env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"}, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    workers = seen_workers(process, 1)
    if not workers:
        fail("no worker to hold")
    # Some texts are in place first: they stay. (A work file is no text yet.)
    stop_while_writing(workers[0], out)
    # TERM to the whole process group, as kill(1) of a job sends it: the worker
    # takes it when it goes on, and deletes its work file.
    os.killpg(process.pid, signal.SIGTERM)
    process.wait()
    os.kill(workers[0], signal.SIGCONT)
    deadline = time.time() + 60
    while running(workers[0]):
        if time.time() > deadline:
            fail("the worker did not end after the run")
        time.sleep(0.01)
    if process.returncode != -signal.SIGTERM:
        fail("the run did not end by TERM: %r" % process.returncode)
    if work_files(out):
        fail("work files are left: %r" % work_files(out))
    texts = texts_in_place(out)
    # The worker ended with the run, its work left undone.
    if not 10 <= len(texts) < DOCUMENTS:
        fail("%d texts in place, where the run ended after some and before all" % len(texts))
    for name in texts:
        with open(os.path.join(out, name), "rb") as text:
            if not text.read().endswith(b"docs/" + name[:-4].encode() + b".BIN\n"):
                fail(name + " is not whole")


# Runs a program where /proc is not mounted (a bare sandbox, a chroot): a file
# then cannot be linked in from its descriptor, and texts are written under work
# names.
WITHOUT_PROC = ["unshare", "--mount", "sh", "-c", 'mount -t tmpfs none /proc && exec "$0" "$@"']


def check_lost_worker(program, directory, jobs, launcher=()):
    """Kills a worker while it writes a text: only the document at hand is told
    as unreadable, in the program's words, and at once (the results it had not
    sent yet are read where it kept them); another worker takes its place and
    converts the rest, and the run ends with status 1, leaving no work file."""
    out = os.path.join(directory, "out")
    process = subprocess.Popen([*launcher, program, "-j", str(jobs), "-o", "out", "docs"], cwd=directory,
                               env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8"}, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # Through a launcher, its own children come first: the program's are those
    # after it has become the program.
    while launcher and not process_is(process.pid, program):
        time.sleep(0.001)
    workers = seen_workers(process, jobs)
    if len(workers) < jobs:
        fail("fewer than %d workers to end one of" % jobs)
    stop_while_writing(workers[0], out)
    os.kill(workers[0], signal.SIGKILL)
    told_lost = "読めませんでした（変換のプロセスが途中で終わりました）。"
    # The document lost is told as soon as the loss is known, not once the rest
    # are done: the lines after it are not held back.
    seen = ""
    while told_lost not in seen:
        line = process.stderr.readline().decode("utf-8")
        if not line:
            break
        seen += line
    if told_lost in seen and len(texts_in_place(out)) >= DOCUMENTS - 1:
        fail("-j %d: the lost document was told only once the rest were done" % jobs)
    seen += process.stderr.read().decode("utf-8")
    process.wait()
    if process.returncode != 1:
        fail("status %d after a worker was lost: %r" % (process.returncode, seen))
    lost = [line for line in seen.splitlines() if line.endswith(told_lost)]
    if len(lost) != 1:
        fail("-j %d: %d documents told as lost with their worker: %r" % (jobs, len(lost), seen[:2000]))
    summary = "tesk-export: 変換 %d、損傷 0、文書でないもの 0、読めないもの 1、書けなかったもの 0" % (DOCUMENTS - 1)
    if seen.splitlines()[-1] != summary:
        fail("the summary after a lost worker: %r" % seen.splitlines()[-1])
    # The text at hand may have been linked in whole just before the worker was
    # stopped; its worker's end came before it could tell of it.
    if not DOCUMENTS - 1 <= len(texts_in_place(out)) <= DOCUMENTS:
        fail("-j %d: %d texts in place after a lost worker" % (jobs, len(texts_in_place(out))))
    if work_files(out):
        fail("-j %d: work files left by a lost worker: %r" % (jobs, work_files(out)))


def main():
    program, maker, build = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory() as directory:
        os.mkdir(os.path.join(directory, "docs"))
        description = os.path.join(directory, "doc.txt")
        with open(description, "w", encoding="utf-8") as out:
            out.write('type 2\nrecord_cells 4\nline_cells 4\ntitle "題"\nline "本文"\nlast_block_records 1\n')
        first = os.path.join(directory, "docs", "D00000.BIN")
        subprocess.run([maker, description, first], check=True)
        # Enough documents that the workers are still at them when they are held,
        # and that a run not held lasts a while on a fast machine.
        for k in range(1, DOCUMENTS):
            shutil.copyfile(first, os.path.join(directory, "docs", "D%05d.BIN" % k))

        on_terminal = run(program, directory, True)
        # The line shows the documents done of all, and is cleared before the summary.
        if PROGRESS not in on_terminal or ("／%d 文書" % DOCUMENTS).encode("utf-8") not in on_terminal:
            fail("no progress line on the terminal: %r" % on_terminal)
        summary_at = on_terminal.find(SUMMARY)
        if summary_at < 0 or not on_terminal[:summary_at].endswith(CLEAR):
            fail("the line is not cleared before the summary: %r" % on_terminal)

        subprocess.run(["rm", "-rf", os.path.join(directory, "out")], check=True)
        into_pipe = run(program, directory, False)
        if PROGRESS in into_pipe or b"\r" in into_pipe or not into_pipe.startswith(SUMMARY):
            fail("a pipe got more than the summary: %r" % into_pipe)

        subprocess.run(["rm", "-rf", os.path.join(directory, "out")], check=True)
        check_ending_by_term(program, directory)

        for jobs in (1, 2):
            subprocess.run(["rm", "-rf", os.path.join(directory, "out")], check=True)
            check_lost_worker(program, directory, jobs)
        # Where a mount namespace of its own can be had (root, or a user
        # namespace), the work file of the text at hand is a named one. The
        # sanitizers read their own settings from /proc.
        if build == "sanitized":
            print("a sanitized build: a lost worker's named work file is not checked")
        elif subprocess.run(WITHOUT_PROC + ["true"], stderr=subprocess.DEVNULL).returncode != 0:
            print("no mount namespace here: a lost worker's named work file is not checked")
        else:
            subprocess.run(["rm", "-rf", os.path.join(directory, "out")], check=True)
            check_lost_worker(program, directory, 1, WITHOUT_PROC)
    print("ok")


main()
