"""The change log: CHANGES.md in the repository, one section per release headed
"## VERSION (YYYY-MM-DD)", newest first, and the plain text a Windows user opens from the
package (CHANGES.txt), made from it by scripts/package and read back by scripts/check-release."""
import re
import subprocess
import textwrap

RELEASE = re.compile(r"^## (\d+(?:\.\d+)+) \((\d{4})-(\d{2})-(\d{2})\)[ \t]*\r?$", re.M)
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]
WIDTH = 76


def releases(text):
    """(version, "YYYY-MM-DD", the section's text) of each release heading, in order."""
    found = list(RELEASE.finditer(text))
    out = []
    for i, m in enumerate(found):
        end = found[i + 1].start() if i + 1 < len(found) else len(text)
        body = re.split(r"^## ", text[m.end():end], maxsplit=1, flags=re.M)[0]
        out.append((m.group(1), "%s-%s-%s" % m.group(2, 3, 4), body))
    return out


def changes_entry(text, version):
    """Whether the change log has a dated section for the version with something in it."""
    return any(v == version and re.search(r"\w", body) for v, _, body in releases(text))


def spoken_date(date):
    year, month, day = (int(part) for part in date.split("-"))
    return "%d %s %d" % (day, MONTHS[month - 1], year)


def release_line(version, date):
    return "Version %s, released on %s" % (version, spoken_date(date))


def plain_text(text):
    """The change log as plain text: headings underlined, each release with its date in words,
    paragraphs and list items wrapped, no Markdown marks left."""
    out = []

    def flush(paragraph, bullet):
        if not paragraph:
            return
        words = re.sub(r"`([^`]*)`", r"\1", " ".join(paragraph))
        words = re.sub(r"\*\*([^*]+)\*\*|\*([^*]+)\*", lambda m: m.group(1) or m.group(2), words)
        if bullet:
            out.extend(textwrap.wrap(words, WIDTH, initial_indent="  - ", subsequent_indent="    ",
                                     break_on_hyphens=False))
        else:
            out.extend(textwrap.wrap(words, WIDTH, break_on_hyphens=False))

    paragraph, bullet = [], False
    for line in text.replace("\r\n", "\n").split("\n"):
        heading = re.match(r"^(#+) (.*)$", line)
        item = re.match(r"^- (.*)$", line)
        if heading or item or not line.strip():
            flush(paragraph, bullet)
            paragraph, bullet = [], False
        if heading:
            release = RELEASE.match(line)
            title = release_line(release.group(1), "%s-%s-%s" % release.group(2, 3, 4)) if release \
                else heading.group(2)
            if out and out[-1] != "":
                out.append("")
            out += [title, ("=" if len(heading.group(1)) == 1 else "-") * len(title)]
        elif item:
            paragraph, bullet = [item.group(1)], True
        elif line.strip():
            paragraph.append(line.strip())
        elif out and out[-1] != "":
            out.append("")
    flush(paragraph, bullet)
    return "\n".join(out).rstrip("\n") + "\n"


def plain_entry(text, version):
    """Whether the plain-text change log has the version's dated heading with something after it."""
    found = re.search(r"^Version %s, released on \d{1,2} (%s) \d{4}\r?\n-+\r?\n(.*?)(?=^Version |\Z)" %
                      (re.escape(version), "|".join(MONTHS)), text, re.M | re.S)
    return found is not None and re.search(r"\w", found.group(2)) is not None


def version_dates(root="."):
    """{version: "YYYY-MM-DD"}: the day of the commit that first gave the file VERSION each
    version, from the history of the repository; empty without one."""
    try:
        log = subprocess.run(["git", "-C", root, "log", "--reverse", "--format=%H %as", "--", "VERSION"],
                             capture_output=True, text=True, check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        return {}
    dates = {}
    for line in filter(None, log):
        commit, date = line.split()
        shown = subprocess.run(["git", "-C", root, "show", "%s:VERSION" % commit], capture_output=True, text=True)
        if shown.returncode == 0 and shown.stdout.strip():
            dates.setdefault(shown.stdout.split("\n")[0].strip(), date)
    return dates
