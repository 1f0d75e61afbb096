#!/usr/bin/env python3
# Prints the optional-content groups (layers) of a PDF file with the processing steps that their /GTS_Metadata
# carries, as qpdf reads them from the file.
# Usage: print-pdf-layers.py FILE.pdf
import json
import subprocess
import sys

objects = json.loads(subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", sys.argv[1]], check=True,
                                    capture_output=True, text=True).stdout)["qpdf"][1]


def value(reference):
    return objects.get("obj:" + reference, {}).get("value")


def text(item):
    if isinstance(item, str) and item[:2] in ("u:", "b:"):
        return item[2:]
    if isinstance(item, str) and item.startswith("/"):
        return item[1:]
    return str(item)


def resolved(item):
    return value(item) if isinstance(item, str) else item


catalog = value(objects["trailer"]["value"]["/Root"])
groups = resolved(resolved(catalog["/OCProperties"])["/OCGs"])
for reference in groups:
    group = value(reference)
    metadata = resolved(group.get("/GTS_Metadata", {}))
    steps = ", ".join(f"{key[1:]}={text(metadata[key])}"
                      for key in ("/GTS_ProcStepsGroup", "/GTS_ProcStepsType", "/GWG__ProcStepsColorant")
                      if key in metadata)
    name = text(group.get("/Name", "?"))
    print("  %-12s %s" % (name, steps or "(no processing step)"))
