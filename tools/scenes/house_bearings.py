"""What leads a player through the house: at the foot of each flight that climbs on to the next floor, a lit
arrow pointing up the stairs, facing the hall. Drawn only (no colliders) and static, so it merges into the
house's batches and changes nothing the walks or the navigation meet; one part a floor keeps the house within
its count of drawn parts."""

import house_layout as H
from scene_kit import group, part

ARROW, ARROW_GLOW = (0.35, 0.95, 0.45), (0.3, 0.85, 0.4)


def up_arrow(name, base):
    """A flat lit arrowhead over the foot of flight A on the floor at `base`, pointing up, seen from the hall."""
    return part(name, "cone", ARROW, (-0.75, base + 2.35, H.WELL_Z - 0.03), radius=0.28, height=0.32,
                scale=(1, 1, 0.08), emissive=ARROW_GLOW)


def bearings():
    """The house's way-finding group."""
    return group("bearings", [up_arrow("up_arrow_ground", H.LEVELS[0]), up_arrow("up_arrow_first", H.LEVELS[1])])
