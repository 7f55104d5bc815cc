"""Mode 3's levels. Not built yet: the scene keeps an empty hidden object for each."""

LEVELS = {}
FINALS = {}
WALKTHROUGHS = {}


def hand_models():
    return []


DOOR_REFS = {}
