/* Added to lld's own layout: drops the GNU name tables that split debug
   objects carry. gdb finds names in the .dwo files without them, and they
   were half of every linked program. */
SECTIONS { /DISCARD/ : { *(.debug_gnu_pubnames) *(.debug_gnu_pubtypes) } } INSERT AFTER .debug_info;
