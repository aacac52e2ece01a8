# Prints what a screen reader finds of the program "qarvex" over the accessibility bus: one line
# of role and name for each object, its children indented below it. The first call of a session
# starts the bus.
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def show(node, depth):
    print("  " * depth + f"{node.get_role_name()}: {node.get_name()}")
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            show(child, depth + 1)


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    application = desktop.get_child_at_index(i)
    if application is not None and application.get_name() == "qarvex":
        show(application, 0)
