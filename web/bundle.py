#!/usr/bin/env python3
"""Joins the page's own modules into the one module the page loads, so that
it starts with two scripts (this and the calculation's module) rather than
five: the modules in their dependency order, their imports of one another
removed; the import of the calculation's module and every export kept (the
page's tests import `calculate` from it).

    bundle.py OUTPUT MODULE...      the modules in their dependency order
"""
import re
import sys
from pathlib import Path

OTHER_IMPORT = re.compile(r"^import .*?;\n", re.M)


def main():
    output, modules = Path(sys.argv[1]), [Path(name) for name in sys.argv[2:]]
    own_import = re.compile(r'^import .*? from "\./(?:' + "|".join(re.escape(m.name) for m in modules) + r')";\n', re.M)
    imports, parts = [], []
    for module in modules:
        text = own_import.sub("", module.read_text(encoding="utf-8"))
        imports += [line for line in OTHER_IMPORT.findall(text) if line not in imports]
        parts.append(f"// {module.name}\n" + OTHER_IMPORT.sub("", text))
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text("".join(imports) + "\n" + "\n".join(parts), encoding="utf-8")


main()
