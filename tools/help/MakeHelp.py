# Writes the help document "Vardeno Help.pdf" of resources/help as a plain text PDF
# (Helvetica, letter pages): python3 tools/help/MakeHelp.py "resources/help/Vardeno Help.pdf"
import sys
LINES = """Vardeno Help
 
Vardeno lays out designs on a picture of your cutter's mat and cuts them.
 
Projects
  File > New Project starts a project with a mat of its own size.
  File > Open Project... opens a saved project; Save Project keeps it.
  Every change can be undone with Edit > Undo (Ctrl+Z).
 
Designs
  Draw with the tools at the left, or bring files in with File > Import.
  SVG, PDF and pictures are read; a PNG picture becomes a print-and-cut
  group: the picture to print and the outline to cut around it.
  Files dropped on the window are opened or imported the same way.
 
The mat
  Cutter > Mat Size chooses the mat; Custom... takes any size and keeps
  the sizes you name. Cutter > Material Size > Custom... sets the material
  that lies on the mat.
 
Cutting
  Cutter > Preview shows the page as the cut will make it.
  Cutter > Cut with... chooses the cutter and cuts the page.
 
Print and cut
  File > Print prints the current page. Tick "Print registration marks"
  to print the marks the cutter reads before it cuts. When marks would
  fall outside the printable area you are asked first.
  File > Print Setup... chooses the printer and shows its paper.
 
Exporting
  File > Export... writes SVG, PDF and pictures (PNG, JPEG, BMP, TIFF).
  The options before each export set the resolution, the background, a
  crop border and a drop shadow, with a preview of the picture.
 
Support
  Help > Support > System Information... writes VDN_SysInfo.txt to your
  desktop; send it with your question.
""".split("\n")

def esc(t):
    return t.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")

per_page = 46
pages = [LINES[i:i + per_page] for i in range(0, len(LINES), per_page)]
objs = []
def add(o):
    objs.append(o)
    return len(objs)
font = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
bold = add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>")
pages_id = len(objs) + 1 + 2 * len(pages)
kids = []
for page in pages:
    stream = ["BT", "72 740 Td", "14 TL"]
    for n, line in enumerate(page):
        f = "/F2 18" if n == 0 and page is pages[0] else "/F1 11"
        stream.append(f"{f} Tf ({esc(line)}) Tj T*")
    stream.append("ET")
    data = "\n".join(stream)
    content = add(f"<< /Length {len(data)} >>\nstream\n{data}\nendstream")
    kids.append(add(f"<< /Type /Page /Parent {pages_id} 0 R /MediaBox [0 0 612 792] /Contents {content} 0 R "
                    f"/Resources << /Font << /F1 {font} 0 R /F2 {bold} 0 R >> >> >>"))
assert add("<< /Type /Pages /Kids [" + " ".join(f"{k} 0 R" for k in kids) + f"] /Count {len(kids)} >>") == pages_id
catalog = add(f"<< /Type /Catalog /Pages {pages_id} 0 R >>")
out = bytearray(b"%PDF-1.4\n")
offsets = []
for i, o in enumerate(objs, 1):
    offsets.append(len(out))
    out += f"{i} 0 obj\n{o}\nendobj\n".encode("latin-1")
xref = len(out)
out += f"xref\n0 {len(objs) + 1}\n0000000000 65535 f \n".encode()
for off in offsets:
    out += f"{off:010d} 00000 n \n".encode()
out += f"trailer\n<< /Size {len(objs) + 1} /Root {catalog} 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
open(sys.argv[1], "wb").write(bytes(out))
