#!/usr/bin/python3
"""Draws the program's own images into assets/.

A developer tool: the generated files are committed, so building and testing never run this.
Needs python3-pil and fonts-lato. Run from anywhere: tools/assets/make_assets.py
"""

import math
import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets")
LATO = "/usr/share/fonts/truetype/lato/Lato-Bold.ttf"

VIOLET = (106, 0, 255)     # primary
ORCHID = (218, 76, 255)    # shadow (glow)
WHITE = (250, 250, 250)
INK = (18, 18, 18)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def diagonal_gradient(size, top_left, bottom_right):
    """A square gradient from one corner colour to the opposite one."""
    vertical = Image.linear_gradient("L").resize((size, size))
    ramp = ImageChops.add(vertical, vertical.rotate(90), scale=2.0)
    return Image.composite(Image.new("RGB", (size, size), bottom_right),
                           Image.new("RGB", (size, size), top_left), ramp)


def bubble_mask(size):
    """A rounded speech bubble: a rounded square with a tail at the bottom left."""
    mask = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(mask)
    m = size * 0.08
    d.rounded_rectangle([m, m, size - m, size - m * 2.2], radius=size * 0.24, fill=255)
    d.polygon([(size * 0.22, size - m * 2.6), (size * 0.16, size - m * 0.6),
               (size * 0.44, size - m * 2.6)], fill=255)
    return mask


def draw_mark(size, phase=0.0):
    """The logo mark: a violet bubble holding a white "W" made of one stroke, with a spark.

    phase (0..1) moves the spark around the bubble, for the animation.
    """
    big = size * 4
    canvas = Image.new("RGBA", (big, big), (0, 0, 0, 0))

    body = diagonal_gradient(big, ORCHID, VIOLET).convert("RGBA")
    canvas.paste(body, (0, 0), bubble_mask(big))

    d = ImageDraw.Draw(canvas)
    w = big * 0.075
    points = [(0.26, 0.30), (0.36, 0.66), (0.50, 0.40), (0.64, 0.66), (0.74, 0.30)]
    d.line([(x * big, y * big) for x, y in points], fill=WHITE + (255,), width=int(w),
           joint="curve")
    for x, y in (points[0], points[-1]):
        r = w / 2
        d.ellipse([x * big - r, y * big - r, x * big + r, y * big + r], fill=WHITE + (255,))

    # The spark travels along an ellipse inside the bubble's upper right.
    angle = phase * 2 * math.pi
    cx = big * (0.70 + 0.06 * math.cos(angle))
    cy = big * (0.20 + 0.04 * math.sin(angle))
    r = big * (0.035 + 0.012 * math.sin(angle * 2) ** 2)
    sparkle = [(cx, cy - r * 2.2), (cx + r * 0.6, cy - r * 0.6), (cx + r * 2.2, cy),
               (cx + r * 0.6, cy + r * 0.6), (cx, cy + r * 2.2), (cx - r * 0.6, cy + r * 0.6),
               (cx - r * 2.2, cy), (cx - r * 0.6, cy - r * 0.6)]
    d.polygon(sparkle, fill=WHITE + (255,))
    return canvas.resize((size, size), Image.LANCZOS)


def save_logo():
    draw_mark(256).save(os.path.join(OUT, "ask_wembra_logo.png"), optimize=True)


def save_icon():
    mark = draw_mark(256)
    mark.save(os.path.join(OUT, "ask_wembra_logo.ico"),
              sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (256, 256)])


def save_animation():
    """The animated logo: the spark circles and the bubble breathes, 24 frames a loop."""
    frames = []
    matte = (70, 20, 140)  # edges fade into violet so the hard GIF mask shows no dark fringe
    for i in range(24):
        scale = 0.92 + 0.08 * math.sin(i / 24 * math.pi) ** 2
        inner = int(round(300 * scale))
        mark = Image.new("RGBA", (300, 300), (0, 0, 0, 0))
        offset = (300 - inner) // 2
        mark.alpha_composite(draw_mark(inner, i / 24), (offset, offset))
        alpha = mark.getchannel("A")
        flat = Image.new("RGBA", mark.size, matte + (255,))
        flat.alpha_composite(mark)
        frame = flat.convert("RGB").quantize(colors=255, method=Image.MEDIANCUT)
        palette = frame.getpalette()[: 255 * 3] + [0, 0, 0]
        frame.putpalette(palette)
        clear = alpha.point(lambda v: 255 if v < 110 else 0)
        frame.paste(255, (0, 0), clear)
        frames.append(frame)
    frames[0].save(os.path.join(OUT, "ask_wembra_logo.gif"), save_all=True,
                   append_images=frames[1:], duration=70, loop=0, transparency=255,
                   disposal=2, optimize=False)


def save_wide_logo():
    """The mark with the name beside it, four times as wide as it is high."""
    height = 200
    width = height * 4
    logo = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    logo.alpha_composite(draw_mark(height), (0, 0))
    font = ImageFont.truetype(LATO, int(height * 0.40))
    d = ImageDraw.Draw(logo)
    x = int(height * 1.08)
    y = height * 0.5
    d.text((x, y), "Ask Wembra", font=font, fill=WHITE + (255,), anchor="lm")
    x += d.textlength("Ask Wembra ", font=font)
    d.text((x, y), "AI", font=font, fill=ORCHID + (255,), anchor="lm")
    logo.save(os.path.join(OUT, "ask_wembra_logo_with_text.png"), optimize=True)


def glow(size, centre, radius, colour, strength):
    """A soft round light of the given colour."""
    layer = Image.new("RGB", size, (0, 0, 0))
    mask = Image.new("L", size, 0)
    d = ImageDraw.Draw(mask)
    cx, cy = centre
    d.ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=int(255 * strength))
    mask = mask.filter(ImageFilter.GaussianBlur(radius * 0.45))
    layer.paste(Image.new("RGB", size, colour), (0, 0), mask)
    return layer


def save_backgrounds():
    """Deep ink with violet and orchid light from the corners and faint diagonal lines."""
    size = (1280, 800)
    bg = Image.new("RGB", size, INK)
    for centre, radius, colour, strength in [
        ((60, 40), 420, VIOLET, 0.42),
        ((1240, 780), 440, ORCHID, 0.22),
        ((1150, 40), 220, VIOLET, 0.20),
        ((640, 400), 260, VIOLET, 0.08),
    ]:
        bg = ImageChops.add(bg, glow(size, centre, radius, colour, strength))

    lines = Image.new("L", size, 0)
    d = ImageDraw.Draw(lines)
    for offset in range(-800, 1280, 64):
        d.line([(offset, 800), (offset + 800, 0)], fill=10, width=1)
    bg = ImageChops.add(bg, Image.merge("RGB", (lines, lines, lines)))
    bg.save(os.path.join(OUT, "background_main_page.png"), optimize=True)

    dimmed = Image.blend(Image.new("RGB", size, INK), bg, 0.45)
    dimmed.save(os.path.join(OUT, "background_main_page_dimmed.png"), optimize=True)


DESKTOP_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def save_desktop_icons():
    """The logo for the desktop entry, in the sizes of the hicolor icon theme (the install step
    names each file after the application id)."""
    for size in DESKTOP_ICON_SIZES:
        folder = os.path.join(OUT, "icons", "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        draw_mark(size).save(os.path.join(folder, "ask_wembra_ai.png"), optimize=True)


# The sources' logos: a plain glyph for the kind of service above its name, as SVG for the
# source tiles. Generic marks only; no maker's logo is imitated.
SOURCE_LOGOS = {
    # Cloud accounting: a cloud over a small bar chart.
    "Xero": ("#1E6FB8", """
      <path d="M52 52 a14 14 0 0 1 6-27 a20 20 0 0 1 38-4 a15 15 0 0 1 12 31 z" fill="{c}"/>
      <rect x="64" y="56" width="8" height="16" rx="2" fill="{c}"/>
      <rect x="76" y="48" width="8" height="24" rx="2" fill="{c}"/>
      <rect x="88" y="60" width="8" height="12" rx="2" fill="{c}"/>"""),
    # Bookkeeping: an open ledger with a coin.
    "Quickbooks": ("#2E7D32", """
      <path d="M46 20 q17 -6 34 4 v48 q-17 -10 -34 -4 z" fill="{c}"/>
      <path d="M114 20 q-17 -6 -34 4 v48 q17 -10 34 -4 z" fill="{c}" opacity="0.75"/>
      <circle cx="104" cy="62" r="12" fill="#FFFFFF" stroke="{c}" stroke-width="4"/>
      <text x="104" y="67.5" font-family="Lato" font-weight="bold" font-size="15" fill="{c}" text-anchor="middle">$</text>"""),
    # Team documents: a folder with linked share nodes.
    "Sharepoint": ("#00796B", """
      <path d="M42 24 h24 l8 8 h44 v38 h-76 z" fill="{c}"/>
      <circle cx="66" cy="52" r="6" fill="#FFFFFF"/>
      <circle cx="94" cy="42" r="6" fill="#FFFFFF"/>
      <circle cx="94" cy="62" r="6" fill="#FFFFFF"/>
      <path d="M66 52 L94 42 M66 52 L94 62" stroke="#FFFFFF" stroke-width="3"/>"""),
    # Sales pipeline: a funnel.
    "Pipedrive": ("#37474F", """
      <path d="M40 16 h80 l-30 30 v22 l-20 10 v-32 z" fill="{c}"/>
      <rect x="44" y="20" width="72" height="4" fill="#FFFFFF" opacity="0.5"/>"""),
    # Tasks: a checklist.
    "Asana": ("#D84343", """
      <rect x="46" y="12" width="68" height="64" rx="8" fill="none" stroke="{c}" stroke-width="5"/>
      <path d="M56 30 l5 5 l9 -10 M56 50 l5 5 l9 -10" stroke="{c}" stroke-width="4" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
      <rect x="76" y="27" width="28" height="5" rx="2.5" fill="{c}"/>
      <rect x="76" y="47" width="28" height="5" rx="2.5" fill="{c}"/>
      <rect x="56" y="63" width="48" height="5" rx="2.5" fill="{c}" opacity="0.5"/>"""),
    # Customer relations and marketing: a megaphone.
    "Hubspot": ("#E8590C", """
      <path d="M44 36 h14 l40 -20 v56 l-40 -20 h-14 z" fill="{c}"/>
      <path d="M58 52 l6 20 h10 l-6 -20 z" fill="{c}" opacity="0.75"/>
      <path d="M106 32 q8 12 0 24" stroke="{c}" stroke-width="4" fill="none" stroke-linecap="round"/>"""),
    # Issue tracking: a board of three columns with cards.
    "Jira": ("#3F51B5", """
      <rect x="40" y="12" width="80" height="64" rx="8" fill="none" stroke="{c}" stroke-width="4"/>
      <rect x="48" y="22" width="18" height="12" rx="2" fill="{c}"/>
      <rect x="48" y="38" width="18" height="12" rx="2" fill="{c}"/>
      <rect x="71" y="22" width="18" height="12" rx="2" fill="{c}" opacity="0.7"/>
      <rect x="94" y="22" width="18" height="12" rx="2" fill="{c}" opacity="0.45"/>
      <rect x="94" y="38" width="18" height="12" rx="2" fill="{c}" opacity="0.45"/>
      <rect x="94" y="54" width="18" height="12" rx="2" fill="{c}" opacity="0.45"/>"""),
    # File storage: a stack of documents with an upload arrow.
    "Dropbox": ("#5E35B1", """
      <rect x="54" y="22" width="44" height="54" rx="4" fill="{c}" opacity="0.45"/>
      <rect x="62" y="14" width="44" height="54" rx="4" fill="{c}"/>
      <path d="M84 58 v-28 M74 40 l10 -10 l10 10" stroke="#FFFFFF" stroke-width="5" fill="none" stroke-linecap="round" stroke-linejoin="round"/>"""),
    # Cloud drive: a folder with a cloud.
    "GoogleDrive": ("#F9A825", """
      <path d="M40 22 h26 l8 8 h46 v44 h-80 z" fill="{c}"/>
      <path d="M68 62 a8 8 0 0 1 2-16 a12 12 0 0 1 22-2 a9 9 0 0 1 4 18 z" fill="#FFFFFF"/>"""),
}

SOURCE_NAMES = {"Sharepoint": "SharePoint", "Quickbooks": "QuickBooks", "Hubspot": "HubSpot",
                "GoogleDrive": "Google Drive"}


def save_source_logos():
    folder = os.path.join(OUT, "logos_svg")
    os.makedirs(folder, exist_ok=True)
    for stem, (colour, glyph) in SOURCE_LOGOS.items():
        name = SOURCE_NAMES.get(stem, stem)
        svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="160" height="120" '
               'viewBox="0 0 160 120">' + glyph.replace("{c}", colour) +
               '\n  <text x="80" y="108" font-family="Lato" font-weight="bold" font-size="21" '
               'fill="#263238" text-anchor="middle">' + name + '</text>\n</svg>\n')
        with open(os.path.join(folder, stem + ".svg"), "w") as out:
            out.write(svg)


def main():
    os.makedirs(OUT, exist_ok=True)
    save_logo()
    save_icon()
    save_animation()
    save_wide_logo()
    save_backgrounds()
    save_desktop_icons()
    save_source_logos()


if __name__ == "__main__":
    main()
