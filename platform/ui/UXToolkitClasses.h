#pragma once
// Registers the toolkit's classes with the class registry: the views and windows with their
// frame creators, the controls, cells and menus that archives and layout resources hold with
// their coder creators, each with its superclass's name, outlets ("nextKeyView", "delegate",
// "menu", "contentView", "dataSource", "documentView", "initialFirstResponder") and actions ("performClick:", "selectText:", "selectAll:",
// "takeFloatValueFrom:", …). Explicit and idempotent: static registration objects in a static
// library would be dropped by the linker, so whoever needs the classes (the layout loader, the
// host, tests) calls it; only the first call registers.

void UXRegisterToolkitClasses();
