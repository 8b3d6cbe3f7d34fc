/**
 * @fileoverview What the page's scripts use of the game's glue beyond
 * Module's own exports: the memory file system's methods and fields
 * (web/game.js). Closure Compiler renames every property it does not find
 * named here or quoted, so a method of Module.FS that the page starts to use
 * must be added. Read by emcc --closure 1 (cmake/Web.cmake).
 * @externs
 */

/** @const */
var zodavezoPageUsesOfFS = {};
zodavezoPageUsesOfFS.writeFile;
zodavezoPageUsesOfFS.readFile;
zodavezoPageUsesOfFS.analyzePath;
zodavezoPageUsesOfFS.exists;
zodavezoPageUsesOfFS.open;
zodavezoPageUsesOfFS.read;
zodavezoPageUsesOfFS.close;
zodavezoPageUsesOfFS.node;
zodavezoPageUsesOfFS.usedBytes;
