/* Added to the linker's own layout: the code that every start runs (the PLT,
   init and fini) goes before .text, next to the functions gathered at its
   start, instead of after it on a page of its own. */
SECTIONS {
    .init : { KEEP(*(SORT_NONE(.init))) }
    .fini : { KEEP(*(SORT_NONE(.fini))) }
    .plt : { *(.plt) }
} INSERT BEFORE .text;
