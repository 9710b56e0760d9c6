# Prints what Perl's XBase reads from a table walking a single index file (a
# .ndx): the value of one field per record, in the index's key order, one
# JSON string per line (trailing blanks removed).
#
# usage: xbase_index_order.pl TABLE NDX FIELD
use strict;
use warnings;
use JSON::PP;
use XBase;
use XBase::Index;

my ($path, $ndx, $field) = @ARGV;
my $table = XBase->new(name => $path) or die XBase->errstr;
my $cursor = $table->prepare_select_with_index($ndx, $field) or die $table->errstr;
my $json = JSON::PP->new->utf8->allow_nonref;
while (my ($value) = $cursor->fetch) {
    $value =~ s/ +$//;
    print $json->encode($value), "\n";
}
$table->close;
