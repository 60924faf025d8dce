"""The change log's entries, for scripts/check-release."""
import re


def changes_entry(text, version):
    """Whether the change log has a section "## VERSION" with something in it."""
    found = re.search(r"^## %s[ \t]*\r?\n(.*?)(?=^## |\Z)" % re.escape(version), text, re.M | re.S)
    return found is not None and re.search(r"\w", found.group(1)) is not None
