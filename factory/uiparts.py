"""The pieces of Qt Designer XML that the form scripts beside this file write, and the one way they
write their forms: beside the script, the same bytes for the same tables."""

import os
import sys
from xml.sax.saxutils import escape

# Designer's "no limit" for a maximum size.
UNLIMITED = 16777215

CENTRED = '<property name="alignment"><set>Qt::AlignCenter</set></property>'
READ_ONLY = '<property name="readOnly"><bool>true</bool></property>'
RED = '<property name="styleSheet"><string notr="true">color: rgb(255, 0, 0);</string></property>'
MARGINS = [f'<property name="{side}Margin"><number>0</number></property>'
           for side in ("left", "top", "right", "bottom")]
NO_MARGINS = "".join(MARGINS)


def rect(x, y, w, h):
    return (f'<property name="geometry"><rect><x>{x}</x><y>{y}</y>'
            f'<width>{w}</width><height>{h}</height></rect></property>')


def size(name, w, h):
    return f'<property name="{name}"><size><width>{w}</width><height>{h}</height></size></property>'


def text(value, name="text", translated=True):
    notr = "" if translated else ' notr="true"'
    return f'<property name="{name}"><string{notr}>{escape(value)}</string></property>'


def tab_title(value):
    return f'<attribute name="title"><string>{escape(value)}</string></attribute>'


def minimum_width(w):
    return size("minimumSize", w, 0)


def fixed_width(w):
    return minimum_width(w) + size("maximumSize", w, UNLIMITED)


def write_beside(script, forms):
    """Writes each form (file name: its text) into the folder of `script`; takes no arguments.
    Returns the exit status."""
    name = os.path.basename(script)
    if len(sys.argv) != 1:
        print(f"usage: {name} (writes {', '.join(forms)} beside it)", file=sys.stderr)
        return 2
    folder = os.path.dirname(os.path.abspath(script))
    for file_name, body in forms.items():
        with open(os.path.join(folder, file_name), "w", encoding="utf-8") as out:
            out.write(body)
    return 0
