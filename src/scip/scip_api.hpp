/*
 * Describes the C interface of a library that is opened at run time, so the bridge compiles
 * without SCIP's own headers. One macro list holds a row for each entry point; expanding it gives
 * the function-pointer types and the count here, and the pointer assignments in
 * scip_function_owner::init_functions. The compiler cannot compare a row with the real library: a
 * wrong parameter or return type still binds by name and then fails or corrupts data when called.
 * A new entry point needs its row here and its name in c_scip_function_names, whose length is the
 * count.
 */
#pragma once
// The C entry points of the SCIP library that the bridge binds at run time, declared from the
// library's published C interface; SCIP's own headers are never included. Handles are opaque;
// SCIP_Real is double, SCIP_Longint long long, SCIP_Bool unsigned int; enumerations and return
// codes are int, and a return code of 1 means success.
#include <cstdio>

namespace scipa {

// These structs are declared but not defined, so the bridge can hold and pass pointers to them but
// cannot create, copy or look into one. Whatever it needs from a SCIP record has to come through
// an accessor in the list below, which keeps it independent of the library's memory layout.
struct SCIP;
// Reference counted by SCIP: a holder gives its reference back with SCIPreleaseVar, which takes
// the address of the pointer and needs a live SCIP instance. The same pattern holds for SCIP_CONS
// and SCIPreleaseCons.
struct SCIP_VAR;
struct SCIP_CONS;
// The handler is the only thing that tells what kind a constraint is; load_model_from_file
// compares its name to find nonlinear rows. The accessors ending in Linear are meant for
// constraints of the linear handler.
struct SCIP_CONSHDLR;
// The pointer from SCIPgetBestSol belongs to SCIP and is not to be freed, while a copy made with
// SCIPcreateFiniteSolCopy is the caller's and goes back through SCIPfreeSol.
struct SCIP_SOL;
// Never read by the wrapper: exist_param only tests whether SCIPgetParam returned null.
struct SCIP_PARAM;
struct SCIP_HASHTABLE;
// Its address also serves as a key: the message callbacks receive this pointer and look up the
// wrapper it was registered for.
struct SCIP_MESSAGEHDLR;
// The wrapper passes null for it, since callbacks find their wrapper through the handler map
// instead of through handler data.
struct SCIP_MESSAGEHDLRDATA;

using SCIP_RETCODE = int;
using SCIP_Bool = unsigned int;
using SCIP_Real = double;
using SCIP_Longint = long long;
using SCIP_STATUS = int;
using SCIP_VARTYPE = int;
using SCIP_OBJSENSE = int;
using SCIP_PARAMSETTING = int;
using SCIP_PARAMEMPHASIS = int;

// Success is 1 and SCIP's general error is 0, so a return code must be compared with this
// constant; the usual C test for non-zero as failure would read every success as an error.
inline constexpr SCIP_RETCODE scip_okay = 1;
// Passed to the library as plain integers, so both values must equal those of SCIP's own
// enumeration. Nothing would report a mix-up: the solver would just optimize in the opposite
// direction.
inline constexpr SCIP_OBJSENSE objsense_maximize = -1;
inline constexpr SCIP_OBJSENSE objsense_minimize = 1;
// The numbers go from 1 to 3 because 2 is SCIP's implicit integer type, which has no constant
// here. Code that reads SCIPvarGetType should not assume that the three types form an unbroken
// range.
inline constexpr SCIP_VARTYPE vartype_binary = 0;
inline constexpr SCIP_VARTYPE vartype_integer = 1;
inline constexpr SCIP_VARTYPE vartype_continuous = 3;
// Asks SCIP for its default choice of a whole group of settings; init passes it for both
// heuristics and presolving.
inline constexpr SCIP_PARAMSETTING paramsetting_default = 0;

// Message callbacks of a message handler (warning, dialog, info) and the library's error printer.
using scip_message_callback = void (*)(SCIP_MESSAGEHDLR* handler, FILE* file, const char* message);
using scip_error_callback = void (*)(void* data, FILE* file, const char* message);
using scip_messagehdlr_free_callback = SCIP_RETCODE (*)(SCIP_MESSAGEHDLR* handler);

// Every bound entry point: X(name, return type, parameters, argument names), in the order of the
// bridge's entry-point record.
// clang-format off
#define PLIVEX_SCIP_ENTRY_POINTS(X) \
  X(SCIPmajorVersion, int, (void), ()) \
  X(SCIPminorVersion, int, (void), ()) \
  X(SCIPtechVersion, int, (void), ()) \
  X(SCIPcreate, SCIP_RETCODE, (SCIP** scip), (scip)) \
  X(SCIPfree, SCIP_RETCODE, (SCIP** scip), (scip)) \
  X(SCIPincludeDefaultPlugins, SCIP_RETCODE, (SCIP* scip), (scip)) \
  X(SCIPsetEmphasis, SCIP_RETCODE, (SCIP* scip, SCIP_PARAMEMPHASIS emphasis, SCIP_Bool quiet), (scip, emphasis, quiet)) \
  X(SCIPcreateProbBasic, SCIP_RETCODE, (SCIP* scip, const char* name), (scip, name)) \
  X(SCIPsetObjsense, SCIP_RETCODE, (SCIP* scip, SCIP_OBJSENSE sense), (scip, sense)) \
  X(SCIPfreeTransform, SCIP_RETCODE, (SCIP* scip), (scip)) \
  X(SCIPcreateVarBasic, SCIP_RETCODE, (SCIP* scip, SCIP_VAR** var, const char* name, SCIP_Real lb, SCIP_Real ub, \
    SCIP_Real obj, SCIP_VARTYPE type), (scip, var, name, lb, ub, obj, type)) \
  X(SCIPaddVar, SCIP_RETCODE, (SCIP* scip, SCIP_VAR* var), (scip, var)) \
  X(SCIPreleaseVar, SCIP_RETCODE, (SCIP* scip, SCIP_VAR** var), (scip, var)) \
  X(SCIPaddOrigObjoffset, SCIP_RETCODE, (SCIP* scip, SCIP_Real offset), (scip, offset)) \
  X(SCIPcreateConsBasicLinear, SCIP_RETCODE, (SCIP* scip, SCIP_CONS** cons, const char* name, int nvars, \
    SCIP_VAR** vars, SCIP_Real* vals, SCIP_Real lhs, SCIP_Real rhs), (scip, cons, name, nvars, vars, vals, lhs, rhs)) \
  X(SCIPaddCons, SCIP_RETCODE, (SCIP* scip, SCIP_CONS* cons), (scip, cons)) \
  X(SCIPreleaseCons, SCIP_RETCODE, (SCIP* scip, SCIP_CONS** cons), (scip, cons)) \
  X(SCIPreadProb, SCIP_RETCODE, (SCIP* scip, const char* file, const char* extension), (scip, file, extension)) \
  X(SCIPsolve, SCIP_RETCODE, (SCIP* scip), (scip)) \
  X(SCIPgetPrimalbound, SCIP_Real, (SCIP* scip), (scip)) \
  X(SCIPgetDualbound, SCIP_Real, (SCIP* scip), (scip)) \
  X(SCIPgetLPObjval, SCIP_Real, (SCIP* scip), (scip)) \
  X(SCIPgetBestSol, SCIP_SOL*, (SCIP* scip), (scip)) \
  X(SCIPcheckSolOrig, SCIP_RETCODE, (SCIP* scip, SCIP_SOL* sol, SCIP_Bool* feasible, SCIP_Bool printreason, \
    SCIP_Bool completely), (scip, sol, feasible, printreason, completely)) \
  X(SCIPgetSolOrigObj, SCIP_Real, (SCIP* scip, SCIP_SOL* sol), (scip, sol)) \
  X(SCIPcreateFiniteSolCopy, SCIP_RETCODE, (SCIP* scip, SCIP_SOL** sol, SCIP_SOL* source, SCIP_Bool* success), \
    (scip, sol, source, success)) \
  X(SCIPfreeSol, SCIP_RETCODE, (SCIP* scip, SCIP_SOL** sol), (scip, sol)) \
  X(SCIPgetSolVal, SCIP_Real, (SCIP* scip, SCIP_SOL* sol, SCIP_VAR* var), (scip, sol, var)) \
  X(SCIPgetGap, SCIP_Real, (SCIP* scip), (scip)) \
  X(SCIPgetNLPIterations, SCIP_Longint, (SCIP* scip), (scip)) \
  X(SCIPgetNNodes, SCIP_Longint, (SCIP* scip), (scip)) \
  X(SCIPsetParam, SCIP_RETCODE, (SCIP* scip, const char* name, const char* value), (scip, name, value)) \
  X(SCIPsetBoolParam, SCIP_RETCODE, (SCIP* scip, const char* name, SCIP_Bool value), (scip, name, value)) \
  X(SCIPsetIntParam, SCIP_RETCODE, (SCIP* scip, const char* name, int value), (scip, name, value)) \
  X(SCIPsetLongintParam, SCIP_RETCODE, (SCIP* scip, const char* name, SCIP_Longint value), (scip, name, value)) \
  X(SCIPsetRealParam, SCIP_RETCODE, (SCIP* scip, const char* name, SCIP_Real value), (scip, name, value)) \
  X(SCIPsetCharParam, SCIP_RETCODE, (SCIP* scip, const char* name, char value), (scip, name, value)) \
  X(SCIPsetStringParam, SCIP_RETCODE, (SCIP* scip, const char* name, const char* value), (scip, name, value)) \
  X(SCIPgetParam, SCIP_PARAM*, (SCIP* scip, const char* name), (scip, name)) \
  X(SCIPgetBoolParam, SCIP_RETCODE, (SCIP* scip, const char* name, SCIP_Bool* value), (scip, name, value)) \
  X(SCIPgetIntParam, SCIP_RETCODE, (SCIP* scip, const char* name, int* value), (scip, name, value)) \
  X(SCIPgetLongintParam, SCIP_RETCODE, (SCIP* scip, const char* name, SCIP_Longint* value), (scip, name, value)) \
  X(SCIPgetRealParam, SCIP_RETCODE, (SCIP* scip, const char* name, SCIP_Real* value), (scip, name, value)) \
  X(SCIPgetCharParam, SCIP_RETCODE, (SCIP* scip, const char* name, char* value), (scip, name, value)) \
  X(SCIPgetStringParam, SCIP_RETCODE, (SCIP* scip, const char* name, char** value), (scip, name, value)) \
  X(SCIPwriteParams, SCIP_RETCODE, (SCIP* scip, const char* file, SCIP_Bool comments, SCIP_Bool onlychanged), \
    (scip, file, comments, onlychanged)) \
  X(SCIPhashtableRetrieve, void*, (SCIP_HASHTABLE* table, void* key), (table, key)) \
  X(SCIPmessagehdlrCreate, SCIP_RETCODE, (SCIP_MESSAGEHDLR** handler, SCIP_Bool buffered, const char* file, \
    SCIP_Bool quiet, scip_message_callback warning, scip_message_callback dialog, scip_message_callback info, \
    scip_messagehdlr_free_callback release, SCIP_MESSAGEHDLRDATA* data), \
    (handler, buffered, file, quiet, warning, dialog, info, release, data)) \
  X(SCIPmessageSetErrorPrinting, void, (scip_error_callback printer, void* data), (printer, data)) \
  X(SCIPsetMessagehdlr, SCIP_RETCODE, (SCIP* scip, SCIP_MESSAGEHDLR* handler), (scip, handler)) \
  X(SCIPresetParams, SCIP_RETCODE, (SCIP* scip), (scip)) \
  X(SCIPsetHeuristics, SCIP_RETCODE, (SCIP* scip, SCIP_PARAMSETTING setting, SCIP_Bool quiet), (scip, setting, quiet)) \
  X(SCIPsetPresolving, SCIP_RETCODE, (SCIP* scip, SCIP_PARAMSETTING setting, SCIP_Bool quiet), (scip, setting, quiet)) \
  X(SCIPgetProbName, const char*, (SCIP* scip), (scip)) \
  X(SCIPgetObjsense, SCIP_OBJSENSE, (SCIP* scip), (scip)) \
  X(SCIPgetOrigObjoffset, SCIP_Real, (SCIP* scip), (scip)) \
  X(SCIPgetVars, SCIP_VAR**, (SCIP* scip), (scip)) \
  X(SCIPgetNVars, int, (SCIP* scip), (scip)) \
  X(SCIPgetConss, SCIP_CONS**, (SCIP* scip), (scip)) \
  X(SCIPgetNConss, int, (SCIP* scip), (scip)) \
  X(SCIPgetOrigVars, SCIP_VAR**, (SCIP* scip), (scip)) \
  X(SCIPgetNOrigVars, int, (SCIP* scip), (scip)) \
  X(SCIPgetOrigConss, SCIP_CONS**, (SCIP* scip), (scip)) \
  X(SCIPgetNOrigConss, int, (SCIP* scip), (scip)) \
  X(SCIPconshdlrGetName, const char*, (SCIP_CONSHDLR* handler), (handler)) \
  X(SCIPgetNVarsLinear, int, (SCIP* scip, SCIP_CONS* cons), (scip, cons)) \
  X(SCIPgetVarsLinear, SCIP_VAR**, (SCIP* scip, SCIP_CONS* cons), (scip, cons)) \
  X(SCIPgetValsLinear, SCIP_Real*, (SCIP* scip, SCIP_CONS* cons), (scip, cons)) \
  X(SCIPgetLhsLinear, SCIP_Real, (SCIP* scip, SCIP_CONS* cons), (scip, cons)) \
  X(SCIPgetRhsLinear, SCIP_Real, (SCIP* scip, SCIP_CONS* cons), (scip, cons)) \
  X(SCIPgetStatus, SCIP_STATUS, (SCIP* scip), (scip)) \
  X(SCIPinfinity, SCIP_Real, (SCIP* scip), (scip)) \
  X(SCIPvarGetName, const char*, (SCIP_VAR* var), (var)) \
  X(SCIPvarGetObj, SCIP_Real, (SCIP_VAR* var), (var)) \
  X(SCIPvarGetLbOriginal, SCIP_Real, (SCIP_VAR* var), (var)) \
  X(SCIPvarGetUbOriginal, SCIP_Real, (SCIP_VAR* var), (var)) \
  X(SCIPvarGetType, SCIP_VARTYPE, (SCIP_VAR* var), (var)) \
  X(SCIPvarGetProbindex, int, (SCIP_VAR* var), (var)) \
  X(SCIPvarGetIndex, int, (SCIP_VAR* var), (var)) \
  X(SCIPconsGetName, const char*, (SCIP_CONS* cons), (cons)) \
  X(SCIPconsGetHdlr, SCIP_CONSHDLR*, (SCIP_CONS* cons), (cons)) \
  X(SCIPmessagehdlrRelease, SCIP_RETCODE, (SCIP_MESSAGEHDLR** handler), (handler))
// clang-format on

// One function-pointer type per entry point: SCIPcreate_fn ...
#define PLIVEX_SCIP_FUNCTION_TYPE(name, ret, params, args) using name##_fn = ret(*) params;
// Each row becomes one alias: the SCIPfree row, for example, gives SCIPfree_fn as a pointer to a
// function taking SCIP** and returning SCIP_RETCODE. The argument-name column is not used in this
// expansion. The parameter column carries its own parentheses, so its commas do not split it into
// further macro arguments.
PLIVEX_SCIP_ENTRY_POINTS(PLIVEX_SCIP_FUNCTION_TYPE)
#undef PLIVEX_SCIP_FUNCTION_TYPE

#define PLIVEX_SCIP_COUNT_ONE(name, ret, params, args) +1
inline constexpr int scip_entry_point_count = 0 PLIVEX_SCIP_ENTRY_POINTS(PLIVEX_SCIP_COUNT_ONE);
#undef PLIVEX_SCIP_COUNT_ONE

}  // namespace scipa
