// Numbers of the program's own resources (app/mascot.rc.in), shared by its
// resource script and the toolkit that loads them. Plain defines: the resource
// compiler reads this file too.
#pragma once

// Her application icon: the first icon group, the one Explorer shows for the
// program and the forms show on their title bars.
#define MASCOT_APP_ICON 1
