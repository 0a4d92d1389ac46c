"""What Tessolin draws, for the end-to-end tests: the colours and geometry of
the grid, the palette, the brush outline and the texts, where to point at
them, and functions that read them from screenshots, which are RGB images of
Pillow (Debian: python3-pil).
"""

import os

from PIL import Image

# Material colours of the grid, and the palette swatches that share them.
MATERIALS = {
    "air": (25, 25, 25),
    "sand": (255, 255, 0),
    "rock": (128, 128, 128),
    "water": (0, 128, 255),
    "ice": (161, 236, 255),
    "steam": (200, 200, 200),
    "lava": (255, 115, 0),
    "molten glass": (255, 188, 79),
    "glass": (207, 255, 245),
}
COLOUR_NAMES = {colour: name for name, colour in MATERIALS.items()}
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
TEMPERATURE_20 = (5, 0, 255)  # the temperature map's colour of 20 degrees

# Grid geometry in window pixels: 50 x 50 squares of 10 x 10 at (11x, 11y).
COLUMNS = ROWS = 50
CELL = 10
PITCH = 11
GRID_PIXELS = COLUMNS * PITCH  # 550

# The program's palette, top to bottom: each item's name and what it shows,
# a swatch's colour or a tool's icon, a file of the run folder. The scenarios
# take the items, their order and their pictures from here and select them by
# name, so that a new item is a row here and nothing else.
PALETTE = [
    ("sand", MATERIALS["sand"]),
    ("rock", MATERIALS["rock"]),
    ("water", MATERIALS["water"]),
    ("heat", "heat_element.png"),
    ("cool", "cool_element.png"),
    ("none", "none_element.png"),
]
PALETTE_ORDER = [name for name, _ in PALETTE]
ICON_FILES = {name: shown for name, shown in PALETTE if isinstance(shown, str)}

# The palette column: its 32 x 32 items, 40 apart, 40 pixels left of the right
# edge, centred vertically; a 3-pixel white ring outside the selected one. The
# icons are larger pictures, shrunk to fit.
ITEM = 32
ITEM_PITCH = 40
RING = 3

# Status text: size 15 from (470, 5), overlapping the grid's top-right corner:
# the lines "selected element: <item>", "display mode: <view>" and
# "FPS: <rate>", under a first line "paused" while paused.
# Readout: size 15 from (550, 490), over the palette column's foot: the
# cell's material, its temperature and its state.
STATUS_LEFT = 470
STATUS_BOX = (STATUS_LEFT, 0, 650, 90)
READOUT_BOX = (550, 488, 650, 550)
READOUT_FIRST_LINE = (550, 488, 650, 508)  # the cell's material
PAUSED_BOX = (470, 57, 545, 76)  # the status text's fourth line, there only while paused

OFF_GRID = (600, 520)  # inside the window, below the palette: no outline, no readout

# The picture: 650 x 550 units, which a window of another size shows at the
# largest scale that fits, centred between black margins. Positions above are
# in units, which are window pixels at 650 x 550.
PICTURE = (650, 550)


def fit(width, height):
    """The picture's box (left, top, width, height) in a window of this size,
    as the program works it out: the side that limits the scale is the
    window's, the other is rounded to whole pixels, and the box is centred."""
    if width * 550 <= height * 650:
        box_width, box_height = width, (2 * width * 550 + 650) // 1300
    else:
        box_width, box_height = (2 * height * 650 + 550) // 1100, height
    return (width - box_width) // 2, (height - box_height) // 2, box_width, box_height


def unit_pixel(box, ux, uy):
    """The window pixel that shows a picture unit: the one at the unit's centre."""
    left, top, width, height = box
    return (left + (2 * ux + 1) * width // (2 * 650), top + (2 * uy + 1) * height // (2 * 550))


def pixel_unit(box, px, py):
    """The picture unit that a window pixel shows (the one at its centre), or
    None for a pixel outside the picture."""
    left, top, width, height = box
    if not (left <= px < left + width and top <= py < top + height):
        return None
    return ((2 * (px - left) + 1) * 650 // (2 * width), (2 * (py - top) + 1) * 550 // (2 * height))


def picture(image):
    """The 650 x 550 picture in a screenshot of a window of any size: the pixel
    that shows each unit. At 650 x 550 that is the screenshot itself."""
    if image.size == PICTURE:
        return image
    left, top, width, height = fit(*image.size)
    return image.resize(PICTURE, Image.NEAREST, box=(left, top, left + width, top + height))


def pixels(image, box):
    """Yields (x, y, colour) for left <= x < right, top <= y < bottom of a box
    (left, top, right, bottom), clipped to the image."""
    left, top, right, bottom = box
    data = image.load()
    for y in range(max(top, 0), min(bottom, image.height)):
        for x in range(max(left, 0), min(right, image.width)):
            yield x, y, data[x, y]


# --- where things are ------------------------------------------------------------

def centre(cx, cy):
    """The window pixel in the middle of a cell."""
    return cx * PITCH + CELL // 2, cy * PITCH + CELL // 2


def column_place(width, height, count):
    """Left edge and top of the first item of a palette column of `count` items."""
    return width - 40, ((height - count * ITEM_PITCH - 8) >> 1) + 8


def item_index(name, items=None):
    """Where an item lies in a column of these names (by default the
    program's palette), counted from the top."""
    items = PALETTE_ORDER if items is None else items
    if name not in items:
        raise ValueError("the palette %s has no item %r" % (items, name))
    return items.index(name)


def item_centre(index, width=650, height=550, count=None):
    """The middle of the item at a place of a column of `count` items (by
    default the palette's)."""
    left, top = column_place(width, height, len(PALETTE) if count is None else count)
    return left + ITEM // 2, top + index * ITEM_PITCH + ITEM // 2


def ring_probe(image, index, count=None):
    """A pixel of the ring around an item, just left of it."""
    left, top = column_place(image.width, image.height, len(PALETTE) if count is None else count)
    return left - 2, top + index * ITEM_PITCH + ITEM // 2


def footprint(cx, cy, size=5):
    """The cells of the square brush of a size around a cell."""
    half = size // 2
    return {(x, y) for x in range(cx - half, cx + half + 1) for y in range(cy - half, cy + half + 1)
            if 0 <= x < COLUMNS and 0 <= y < ROWS}


# --- the grid ------------------------------------------------------------------

def in_box(x, y, box):
    left, top, right, bottom = box
    return left <= x < right and top <= y < bottom


def cell_box(cx, cy):
    return (cx * PITCH, cy * PITCH, cx * PITCH + CELL, cy * PITCH + CELL)


def boxes_meet(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def masked_cell(cx, cy):
    """Cells that the status text may cover; their colour is not read."""
    return boxes_meet(cell_box(cx, cy), STATUS_BOX)


def read_grid(image, colours=COLOUR_NAMES):
    """The grid as grid[x][y]: the name of each cell's colour, None for a masked
    cell, or the raw colour for one that matches no name."""
    grid = []
    for cx in range(COLUMNS):
        column = []
        for cy in range(ROWS):
            if masked_cell(cx, cy):
                column.append(None)
                continue
            colour = image.getpixel((cx * PITCH + CELL // 2, cy * PITCH + CELL // 2))
            column.append(colours.get(colour, colour))
        grid.append(column)
    return grid


def cells_of(grid, name):
    return {(x, y) for x in range(COLUMNS) for y in range(ROWS) if grid[x][y] == name}


def odd_cells(grid, names=MATERIALS):
    """Cells whose colour is none of the given names (masked cells excepted)."""
    return {(x, y): grid[x][y] for x in range(COLUMNS) for y in range(ROWS)
            if grid[x][y] is not None and grid[x][y] not in names}


def grid_faults(image, colour, cells=None, ignore=(), limit=5):
    """Pixels of the 550 x 550 grid area that break the picture of every cell
    filled with one colour (or the colour that `cells` gives a cell) and black
    gaps, outside the status text and the pixels to ignore; at most `limit`."""
    cells = cells or {}
    faults = []
    for x, y, c in pixels(image, (0, 0, GRID_PIXELS, GRID_PIXELS)):
        if in_box(x, y, STATUS_BOX) or (x, y) in ignore:
            continue
        gap = x % PITCH == CELL or y % PITCH == CELL
        want = BLACK if gap else cells.get((x // PITCH, y // PITCH), colour)
        if c != want:
            faults.append("pixel (%d, %d) is %s, not %s" % (x, y, c, want))
            if len(faults) >= limit:
                break
    return faults


def _grid_lines(offset, size, units, length):
    """For each pixel offset of a picture box `size` pixels long that shows
    `units` units: (unit, kind), where kind is "cell", "gap" (its centre lies
    in a gap, or the next pixel's centre in the next cell), or None where a
    centre lies exactly on such an edge, where the rasteriser's rounding
    decides."""
    lines = []
    for p in range(length):
        o = p - offset
        if not 0 <= o < size:
            lines.append((None, "margin"))
            continue
        # The centre's unit is (2o + 1) * units / (2 size); the next pixel's is
        # one pixel, units / size, further on. Compared in whole numbers.
        centre = (2 * o + 1) * units
        whole = 2 * size
        unit = centre // whole
        in_cell = centre - (unit // PITCH) * PITCH * whole  # in 1 / whole units
        next_in_cell = in_cell + 2 * units
        edges = (CELL * whole, PITCH * whole)
        if in_cell in edges or next_in_cell in edges or in_cell == 0:
            lines.append((unit, None))
        elif in_cell > CELL * whole or next_in_cell > PITCH * whole:
            lines.append((unit, "gap"))
        else:
            lines.append((unit, "cell"))
    return lines


def scaled_grid_faults(image, colour, cells=None, limit=5):
    """grid_faults for a screenshot at any scale, read pixel by pixel: every
    pixel of the grid shows the colour of the cell under its centre, or black
    where its centre lies in a gap, or where the next pixel's lies in the next
    cell (so that at less than a pixel per unit no gap vanishes); the margins
    are black. The status text's box, widened by two pixels for the glyphs'
    smoothed edges, and pixels whose centres lie exactly on a cell's edge
    are not read."""
    cells = cells or {}
    left, top, width, height = fit(*image.size)
    spill = -(-2 * 650 // max(width, 1))  # two pixels, in units, rounded up
    text_box = (STATUS_BOX[0] - spill, STATUS_BOX[1], STATUS_BOX[2], STATUS_BOX[3] + spill)
    columns = _grid_lines(left, width, 650, image.width)
    rows = _grid_lines(top, height, 550, image.height)
    faults = []
    data = image.load()
    for y, (uy, row_kind) in enumerate(rows):
        for x, (ux, column_kind) in enumerate(columns):
            if "margin" in (row_kind, column_kind):
                want = BLACK
            elif ux >= GRID_PIXELS or uy >= GRID_PIXELS or in_box(ux, uy, text_box) \
                    or None in (row_kind, column_kind):
                continue
            elif "gap" in (row_kind, column_kind):
                want = BLACK
            else:
                want = cells.get((ux // PITCH, uy // PITCH), colour)
            if data[x, y] != want:
                faults.append("pixel (%d, %d) is %s, not %s" % (x, y, data[x, y], want))
                if len(faults) >= limit:
                    return faults
    return faults


def ink_rows(image, box, threshold=100):
    """Rows of a box that hold bright text pixels, grouped into (first, last) runs."""
    left, top, right, bottom = box
    runs = []
    for y in range(top, min(bottom, image.height)):
        lit = any(min(c) >= threshold for _, _, c in pixels(image, (left, y, right, y + 1)))
        if lit:
            if runs and runs[-1][1] == y - 1:
                runs[-1][1] = y
            else:
                runs.append([y, y])
    return [tuple(r) for r in runs]


def text_lines(image, box, threshold=100):
    """The lines of text in a box, top down: (top, bottom, left, right) of
    the bright pixels of each run of rows that holds some."""
    lines = []
    for top, bottom in ink_rows(image, box, threshold):
        columns = [x for x, _, c in pixels(image, (box[0], top, box[2], bottom + 1))
                   if min(c) >= threshold]
        lines.append((top, bottom, min(columns), max(columns)))
    return lines


def box_picture(image, box):
    """The pixels of a box, to tell whether two frames show the same there."""
    return [c for _, _, c in pixels(image, box)]


# --- the texts ---------------------------------------------------------------------

def has_ink(image, box):
    return any(min(c) >= 100 for _, _, c in pixels(image, box))


def paused_shown(image):
    return has_ink(image, PAUSED_BOX)


def readout_shown(image):
    return has_ink(image, READOUT_BOX)


# --- the palette -------------------------------------------------------------------

def icon_picture(path):
    """What an icon shows in its 32 x 32 square at 1x, as a premultiplied
    RGBa image: for a square icon of 32 x 32 times k (the program's are 128 x
    128), the average of each k x k block of texels, weighed by their alpha,
    as the palette's smaller copies of it average them. None for an icon of
    another size (then only its presence is checked)."""
    with Image.open(path) as icon:
        k = icon.width // ITEM
        if k == 0 or icon.size != (k * ITEM, k * ITEM):
            return None
        return icon.convert("RGBA").convert("RGBa").reduce(k)


def standard_pictures(folder):
    """What the palette's items show, in column order, with the icons of a
    folder."""
    return [shown if isinstance(shown, tuple) else icon_picture(os.path.join(folder, shown))
            for _, shown in PALETTE]


def scaled(pictures):
    """What the palette's items show in a picture read from a window of
    another size: the swatches' colours; an icon, drawn from its file at the
    window's scale, only has to be there."""
    return [p if isinstance(p, tuple) else None for p in pictures]


def palette_faults(image, pictures, selected=None, names=None, foot=488, limit=6):
    """Compares the palette column with what it should show.

    pictures: one entry per item, in column order: an RGB colour (a swatch
    or an icon of one colour), a picture from icon_picture, or None (an icon
    of another size, which must not be plain black). `selected` is the name
    of the ringed item, among `names`, the column's items (by default the
    palette's). The area right of the grid, above `foot` and below the status
    text, must be black apart from the items and the ring.
    """
    width, height = image.width, image.height
    left, top = column_place(width, height, len(pictures))
    names = PALETTE_ORDER if names is None else names
    selected = None if selected is None else item_index(selected, names)
    faults = []
    covered = set()

    def fault(text):
        if len(faults) < limit:
            faults.append(text)

    for index, want in enumerate(pictures):
        item_top = top + index * ITEM_PITCH
        box = (left, item_top, left + ITEM, item_top + ITEM)
        lit = False
        for x, y, c in pixels(image, box):
            covered.add((x, y))
            lit = lit or c != BLACK
            if isinstance(want, tuple):
                expected = want
            elif want is not None:
                pixel = want.getpixel((x - left, y - item_top))
                if pixel[3] < 255 and x < GRID_PIXELS and y < GRID_PIXELS:
                    continue  # blended with the grid under it
                # Opaque, or over black: its premultiplied colour.
                expected = pixel[:3]
            else:
                continue
            # An icon's pixel may be off by the rounding of icon_picture
            # (premultiplying, averaging: half a step each) and of the
            # program (premultiplying and two halvings: half a step each),
            # 2.5 at most; seen: 1 with the 128 x 128 icons. Sampling their
            # texels instead of averaging them is off by 10 or more.
            if any(abs(a - b) > 2 for a, b in zip(c, expected)):
                fault("item %s pixel (%d, %d) is %s, not %s" % (names[index], x, y, c, expected))
        if want is None and not lit:
            fault("item %s is plain black" % names[index])
        ring = (left - RING, item_top - RING, left + ITEM + RING, item_top + ITEM + RING)
        for x, y, c in pixels(image, ring):
            if in_box(x, y, box):
                continue
            covered.add((x, y))
            if x < GRID_PIXELS and y < GRID_PIXELS:
                continue  # over the grid in a small window: only the items are read
            expected = WHITE if index == selected else BLACK
            if c != expected:
                fault("ring of item %s at (%d, %d) is %s, not %s"
                      % (names[index], x, y, c, expected))
    for x, y, c in pixels(image, (GRID_PIXELS, 60, width, min(foot, height))):
        if (x, y) not in covered and not in_box(x, y, STATUS_BOX) and c != BLACK:
            fault("(%d, %d) beside the column is %s, not black" % (x, y, c))
    return faults


# --- the brush outline -------------------------------------------------------------

def outline_pixels(cx, cy, size, width=650, height=550):
    """The red brush outline: 2 pixels outside the square of cells."""
    half = size // 2
    first_x, first_y = max(cx - half, 0), max(cy - half, 0)
    last_x, last_y = min(cx + half, COLUMNS - 1), min(cy + half, ROWS - 1)
    if first_x > last_x or first_y > last_y:
        return set()
    left, top = first_x * PITCH, first_y * PITCH
    right = left + (last_x - first_x + 1) * PITCH - 1  # one past the square
    bottom = top + (last_y - first_y + 1) * PITCH - 1
    return {(x, y) for x in range(max(left - 2, 0), min(right + 2, width))
            for y in range(max(top - 2, 0), min(bottom + 2, height))
            if not (left <= x < right and top <= y < bottom)}


def text_covers(x, y):
    # The status text and the readout are drawn after the outline.
    return in_box(x, y, STATUS_BOX) or in_box(x, y, READOUT_BOX)


def red_pixels(image):
    # The heat icon is red-orange too, so read only the grid and its edge.
    return {(x, y) for x, y, c in pixels(image, (0, 0, GRID_PIXELS + 8, GRID_PIXELS + 8))
            if c == RED and not text_covers(x, y)}


def outline_faults(image, cx, cy, size):
    want = {p for p in outline_pixels(cx, cy, size, image.width, image.height)
            if not text_covers(*p)}
    got = red_pixels(image)
    if want == got:
        return []
    return ["outline for brush %d at cell (%d, %d): %d pixels missing, e.g. %s; %d extra, e.g. %s"
            % (size, cx, cy, len(want - got), sorted(want - got)[:3], len(got - want),
               sorted(got - want)[:3])]
