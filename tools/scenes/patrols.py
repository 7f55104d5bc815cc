"""The in-play teachers who patrol the house. Not built yet: the scene keeps an empty hidden object for each."""

TEACHERS_BUILT = {}
