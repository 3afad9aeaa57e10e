/*
 * Holds raw JSON answers that the report setup page's tests feed to the fake service. kToolAnswer
 * lists tools by source with their filter options: multi-select, single-select with a default, and
 * dynamic multi-select whose choices come from an endpoint. It also lists one source's connected
 * tenants and the frequency choices. It includes a tool without filters, a dynamic filter without
 * a label, and a filter whose endpoint is a full URL on another host rather than a service path.
 * Each constant is const, so every file that includes this header gets its own copy.
 */
#pragma once

// The service's answers that the report setup page's tests start from. (Kept apart: moc misreads
// some multi-line raw strings and then finds no test class.)

// clang-format off
const char* const kToolAnswer = R"({"available_tools":[
 {"datasource":"atlassian","tool_name":"sprint","tool_display":"Sprint summary","filter_options":{
   "status":{"type":"multi_select","label":"Status","choices":[
     {"value":"todo","label":"To Do"},{"value":"doing","label":"In Progress"},{"value":"done","label":"Done"}]},
   "priority":{"type":"single_select","label":"Priority","default":"all","choices":[
     {"value":"all","label":"All priorities"},{"value":"high","label":"High"}]},
   "assignees":{"type":"dynamic_multi_select","label":"Assignees","endpoint":"/api/v1/f/assignees/"}}},
 {"datasource":"atlassian","tool_name":"plain","tool_display":"Plain"},
 {"datasource":"xero","tool_name":"invoices","tool_display":"Invoices","filter_options":{
   "days":{"type":"single_select","label":"Overdue by","default":"30","choices":[
     {"value":"30","label":"30 days"},{"value":"60","label":"60 days"}]},
   "contacts":{"type":"dynamic_multi_select","label":"Contacts","endpoint":"/api/v1/f/contacts/?active=1"},
   "groups":{"type":"dynamic_multi_select","endpoint":"/api/v1/f/groups/"},
   "outside":{"type":"dynamic_multi_select","label":"Outside","endpoint":"https://evil.example/x"}}}],
 "connected_tenants":{"xero":[{"tenant_id":"t1","tenant_name":"North"},{"tenant_id":"t2","tenant_name":"South"}]},
 "frequency_choices":[{"value":1,"label":"Daily"},{"value":2,"label":"Weekly"}]})";

// Two boards: only the first lists sprints, and the second has no sprints member.
const char* const kBoardAnswer = R"({"boards":[
 {"id":12,"name":"Floor","sprints":[{"id":301,"name":"S14"},{"id":302,"name":"S15"}]},
 {"id":15,"name":"Web"}]})";

// Saved reports. The first holds parameter values that are not among the tool's choices (priority
// urgent, assignee zz) and a tool that has only a name. The second has no tools and no
// frequency_label.
const char* const kReportAnswer = R"({"reports":[
 {"id":1,"frequency":1,"frequency_label":"Daily","tools":[
  {"datasource":"atlassian","datasource_display":"Jira","tool_name":"sprint","tool_display":"Sprint summary",
   "parameters":{"board_id":"12","sprint_id":"302","status":["todo","done"],"priority":"urgent",
                 "assignees":["a1","zz"]}},
  {"tool_name":"loose"}]},
 {"id":2,"frequency":2,"tools":[]}]})";
// Two tools of one source for two companies whose names differ only at their end.
const char* const kTwoCompaniesAnswer = R"json({"reports":[
 {"id":1,"frequency":1,"frequency_label":"Daily","tools":[
  {"datasource":"xero","datasource_display":"Xero","tool_name":"invoices","tool_display":"Overdue invoices",
   "tenant_name":"Harbour Joinery (NZ)","parameters":{"days":"30","contacts":["c1","c2"]}}]},
 {"id":2,"frequency":3,"frequency_label":"Monthly","tools":[
  {"datasource":"hubspot","datasource_display":"HubSpot","tool_name":"deals","tool_display":"Deal pipeline"},
  {"datasource":"xero","datasource_display":"Xero","tool_name":"invoices","tool_display":"Overdue invoices",
   "tenant_name":"Harbour Joinery (AU)","parameters":{}}]}]})json";
// clang-format on
